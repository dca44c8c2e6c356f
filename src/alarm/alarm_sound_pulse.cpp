// The alarm signal through the PulseAudio client library, on a thread of its
// own running a PulseAudio main loop: the server asks for samples, which the
// tone generator makes for the priority last asked for.
#include "alarm/alarm_sound.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include "alarm/alarm_tones.h"

namespace
{
constexpr int SAMPLE_RATE = 44100;
// The server holds at most this much not yet heard, so a change of priority
// is heard within about a tenth of a second.
constexpr pa_usec_t TARGET_LATENCY_US = 100000;
// Requests of at least 20 ms come to 882 mono samples at 44100 Hz.
constexpr pa_usec_t REQUEST_US = 20000;

class PulseAlarmSound : public AlarmSoundOutput
{
public:
    // The worker thread starts here and runs until the destructor sets stopping.
    PulseAlarmSound() : generator(SAMPLE_RATE), worker([this] { Run(); }) {}

    ~PulseAlarmSound() override
    {
        {
            // stopping is set and the loop is woken under the mutex, so a loop being published or
            // cleared cannot be missed. The wakeup breaks a blocking pa_mainloop_iterate,
            // notify_all ends the retry wait, and join waits until the thread has freed
            // everything.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            if (loop)
                pa_mainloop_wakeup(loop);
        }
        wake.notify_all();
        worker.join();
    }

    // Only atomics are touched, so the owner's thread never waits on the worker; Write picks the
    // values up at the next request for samples.
    void Play(AlarmPriority priority) override { wanted = priority; }
    void SetVolume(int percent) override { volume = percent; }
    SoundServerState State() const override { return state; }

private:
    void Run()
    {
        // Each pass tries one connection. When it ends or fails, state becomes Unavailable and the
        // thread sleeps for up to SOUND_SERVER_RETRY_SECONDS, woken early only by the destructor.
        for (;;)
        {
            PlayWhileConnected();
            std::unique_lock<std::mutex> lock(mutex);
            if (stopping)
                return;
            state = SoundServerState::Unavailable;
            wake.wait_for(lock, std::chrono::seconds(SOUND_SERVER_RETRY_SECONDS), [this] { return stopping; });
            if (stopping)
                return;
        }
    }

    bool IsStopping()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return stopping;
    }

    void PlayWhileConnected()
    {
        pa_mainloop* ml = pa_mainloop_new();
        if (!ml)
            return;
        {
            // A fresh main loop is made for each attempt and published only after stopping is
            // checked, so the destructor either wakes it or has already stopped the attempt.
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
            {
                pa_mainloop_free(ml);
                return;
            }
            loop = ml;
        }
        pa_context* context = pa_context_new(pa_mainloop_get_api(ml), "SpO2 monitor");
        pa_stream* stream = nullptr;
        // Never start a server: no server means no sound, said on screen.
        if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            WaitContextReady(ml, context))
        {
            stream = OpenStream(context);
            if (stream && WaitStreamReady(ml, stream))
            {
                // Ready is reported only once the stream is ready. Blocking iterations wait for
                // the server's next request for samples, a state change or the destructor's
                // wakeup.
                state = SoundServerState::Ready;
                while (!IsStopping() && PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) &&
                       PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
                {
                    if (pa_mainloop_iterate(ml, 1, nullptr) < 0)
                        break;
                }
            }
        }
        if (stream)
        {
            // The write callback is cleared before disconnecting, so the library no longer calls
            // Write on a stream being torn down.
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context)
        {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            // loop is cleared before the free, so the destructor never wakes a freed loop.
            loop = nullptr;
        }
        pa_mainloop_free(ml);
    }

    bool WaitContextReady(pa_mainloop* ml, pa_context* context)
    {
        for (;;)
        {
            const pa_context_state_t s = pa_context_get_state(context);
            if (s == PA_CONTEXT_READY)
                return true;
            // Blocks in iterate until the state changes; gives up when the context fails or
            // terminates, when stopping, or when iterating fails.
            if (!PA_CONTEXT_IS_GOOD(s) || IsStopping() || pa_mainloop_iterate(ml, 1, nullptr) < 0)
                return false;
        }
    }

    bool WaitStreamReady(pa_mainloop* ml, pa_stream* stream)
    {
        for (;;)
        {
            const pa_stream_state_t s = pa_stream_get_state(stream);
            if (s == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(s) || IsStopping() || pa_mainloop_iterate(ml, 1, nullptr) < 0)
                return false;
        }
    }

    pa_stream* OpenStream(pa_context* context)
    {
        // Signed 16-bit mono, matching the int16_t samples that Write produces.
        static const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, SAMPLE_RATE, 1};
        pa_stream* stream = pa_stream_new(context, "Alarm signal", &sampleFormat, nullptr);
        if (!stream)
            return nullptr;
        pa_stream_set_write_callback(stream, &PulseAlarmSound::OnWritable, this);
        pa_buffer_attr attr;
        // -1 lets the server choose maxlength, prebuf and fragsize. tlength of 100 ms is 8820
        // bytes and minreq of 20 ms is 1764 bytes in this format.
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(TARGET_LATENCY_US, &sampleFormat));
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(REQUEST_US, &sampleFormat));
        attr.fragsize = static_cast<uint32_t>(-1);
        if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        {
            pa_stream_unref(stream);
            return nullptr;
        }
        return stream;
    }

    // self is the object registered with the callback in OpenStream.
    static void OnWritable(pa_stream* stream, size_t bytes, void* self)
    {
        static_cast<PulseAlarmSound*>(self)->Write(stream, bytes);
    }

    void Write(pa_stream* stream, size_t bytes)
    {
        // Priority and volume are read once per request, so a change is heard from the next block
        // of samples onward.
        generator.SetPriority(wanted);
        generator.SetVolume(volume);
        // Each frame is two bytes in this mono format; the vector is reused across requests.
        samples.resize(bytes / sizeof(int16_t));
        generator.Fill(samples.data(), samples.size());
        pa_stream_write(stream, samples.data(), samples.size() * sizeof(int16_t), nullptr, 0,
                        PA_SEEK_RELATIVE);
    }

    std::atomic<AlarmPriority> wanted{AlarmPriority::None};
    std::atomic<int> volume{ALARM_VOLUME_STANDARD};
    std::atomic<SoundServerState> state{SoundServerState::Connecting};
    // Worker thread only.
    AlarmToneGenerator generator;
    std::vector<int16_t> samples;
    // Guards stopping and loop, which the destructor wakes.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    pa_mainloop* loop = nullptr;
    std::thread worker;  // last: starts once everything above is made
};
} // namespace

std::unique_ptr<AlarmSoundOutput> MakeAlarmSoundOutput()
{
    return std::make_unique<PulseAlarmSound>();
}
