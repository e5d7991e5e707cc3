# Run-time options of AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# for scripts/sanitize.sh and scripts/fuzz.sh (sourced from the project's root).
#
# intercept_tls_get_addr=0: the runtime of clang 14 (and GCC 12) can take a block of
# dynamic TLS for the header of a glibc older than 2.25 and hand LeakSanitizer a
# bogus range, which crashes its tracer at exit ("Tracer caught signal 11"); it
# happens when a library with TLS is loaded at run time, e.g. by the picture check of
# "quizmaro-db check". Leak checking itself stays on.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# ThreadSanitizer (scripts/tsan.sh). Every report fails the test at its exit
# (status 66), after all reports of the run have been printed.
# ignore_noninstrumented_modules=1: the libraries from Debian (Qt, libcurl,
# libmicrohttpd, SQLite) are not instrumented, so TSan sees none of their own
# locking; their calls into the C library (free, memcpy) would otherwise show as
# races with everything. Races in the project's code are still found.
# The suppressions name what remains, each with its reason.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp:print_suppressions=0"
