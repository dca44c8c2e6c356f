#!/usr/bin/env bash
# Makes the broker configuration of a site: a mosquitto configuration that
# allows no anonymous client, one account per monitor and one for the
# central, each with a random password in a file only its owner may read,
# and an access list under which a monitor writes only its own topics and
# reads only its own commands, and a central reads every monitor and writes
# only commands. With --tls it also makes a certificate authority and the
# broker's certificate (openssl) and listens with TLS only.
#
#   tools/site_broker.sh [--tls] [--port N] DIR SITE CENTRAL MONITOR...
#
# Then: mosquitto -c DIR/mosquitto.conf, and copy DIR/<name>.ini's
# [Network] section and DIR/<name>.pw to each monitor and to the central.
set -euo pipefail

tls=0
port=
while [ $# -gt 0 ]; do
  case "$1" in
    --tls) tls=1; shift ;;
    --port) port=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 4 ]; then
  sed -n '2,14p' "$0" >&2
  exit 2
fi
dir=$1 site=$2 central=$3
shift 3
monitors=("$@")
[ -n "$port" ] || port=$([ $tls = 1 ] && echo 8883 || echo 1883)

valid='^[A-Za-z0-9_-]{1,64}$'
for name in "$site" "$central" "${monitors[@]}"; do
  if ! [[ $name =~ $valid ]]; then
    echo "site_broker: \"$name\": names are 1 to 64 letters, digits, - or _" >&2
    exit 2
  fi
done

umask 077
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
: >"$dir/passwords"
: >"$dir/acl"

account() {
  local name=$1 password
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
  printf '%s\n' "$password" >"$dir/$name.pw"
  mosquitto_passwd -b "$dir/passwords" "$name" "$password"
  {
    echo "[Network]"
    echo "broker=127.0.0.1:$port"
    echo "site=$site"
    echo "name=$name"
    echo "user=$name"
    echo "password_file=$dir/$name.pw"
    echo "tls=$tls"
    if [ $tls = 1 ]; then echo "ca_file=$dir/ca.crt"; fi
  } >"$dir/$name.ini"
}

account "$central"
{
  echo "user $central"
  echo "topic read spo2/v1/$site/mon/#"
  echo "topic write spo2/v1/$site/cmd/#"
  echo
} >>"$dir/acl"
for m in "${monitors[@]}"; do
  account "$m"
  {
    echo "user $m"
    echo "topic write spo2/v1/$site/mon/$m/#"
    echo "topic read spo2/v1/$site/cmd/$m"
    echo
  } >>"$dir/acl"
done

{
  echo "per_listener_settings false"
  echo "allow_anonymous false"
  echo "password_file $dir/passwords"
  echo "acl_file $dir/acl"
  echo "persistence true"
  echo "persistence_location $dir/"
  echo "set_tcp_nodelay true"
  echo "listener $port"
  if [ $tls = 1 ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$site CA" \
      -keyout "$dir/ca.key" -out "$dir/ca.crt" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$(hostname)" \
      -keyout "$dir/broker.key" -out "$dir/broker.csr" 2>/dev/null
    printf 'subjectAltName=DNS:%s,DNS:localhost,IP:127.0.0.1\n' "$(hostname)" >"$dir/san.ext"
    openssl x509 -req -in "$dir/broker.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial \
      -days 3650 -extfile "$dir/san.ext" -out "$dir/broker.crt" 2>/dev/null
    echo "cafile $dir/ca.crt"
    echo "certfile $dir/broker.crt"
    echo "keyfile $dir/broker.key"
    echo "tls_version tlsv1.2"
  fi
} >"$dir/mosquitto.conf"
echo "site_broker: $dir/mosquitto.conf for site $site, port $port ($([ $tls = 1 ] && echo TLS || echo plain)), accounts: $central ${monitors[*]}"
