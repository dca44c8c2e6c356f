// ThreadSanitizer sees none of the locking inside system libraries built
// without it (GLib, GIO and fontconfig take their own futex-based locks in
// the worker threads that fonts and the toolkit start), and reports the
// memory those threads hand around as races. Calls made from inside those
// libraries are left alone; every access our code makes is still checked.
// Read by the ThreadSanitizer runtime at start; unused in other builds.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgio-2.0.so.0\n"
           "called_from_lib:libfontconfig.so.1\n";
}
