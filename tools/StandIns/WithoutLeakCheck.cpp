// Linked into every stand-in of a sanitizer build. A stand-in runs hundreds of times in a test run, a moment each,
// and the leak check at its exit costs more than the run itself (about half of a short call's processor time) while
// guarding nothing of the product: it is off for the stand-ins alone; the address and undefined-behaviour checks stay.
extern "C" const char *__asan_default_options();

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
