// Linked into every stand-in of a sanitizer build. A stand-in runs hundreds of times in a test run, a moment each, and
// its start under the sanitizers is nearly all of that moment; it guards nothing of the product, so two costs are cut
// for the stand-ins alone. The leak check at exit cost about half of a short call's processor time; the allocation
// and free stacks that a report would show cost some 300 page faults (about a tenth) of every start, spent on
// allocations a stand-in's report would hardly need. The address and undefined-behaviour checks themselves stay.
// ASAN_OPTIONS in the environment still wins for each option it names.
extern "C" const char *__asan_default_options();

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0:malloc_context_size=0";
}
