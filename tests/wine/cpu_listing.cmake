# brindlewox-cli.exe --cpu under Wine executes CPUID and times the clock on this very processor,
# so the Linux view of it (/proc/cpuinfo) is what the listing must agree with.
bw_add_wine_test(NAME wine_cpu_listing SHELL TIMEOUT 300
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/cli/check-cpu-listing $<TARGET_FILE:brindlewox-cli>)
set_tests_properties(wine_cpu_listing PROPERTIES SKIP_RETURN_CODE 77)
