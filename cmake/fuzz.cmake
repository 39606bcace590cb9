# libFuzzer targets of the parsers, built only with -DTARNEX_FUZZ=ON (clang, with the
# address and undefined-behaviour sanitizers); scripts/fuzz.sh builds and runs one.
set(TN_FUZZ_TARGETS fuzz_live fuzz_records fuzz_frame fuzz_message fuzz_stream fuzz_compact fuzz_json
    fuzz_hub fuzz_cache fuzz_replies fuzz_import fuzz_windows)
foreach(t IN LISTS TN_FUZZ_TARGETS)
  add_executable(${t} fuzz/${t}.cpp fuzz/fuzzcommon.h fuzz/hubtypes.h
                    fuzz/wintypes.h)
  target_link_libraries(${t} PRIVATE tarnexcore)
  target_link_options(${t} PRIVATE -fsanitize=fuzzer)
endforeach()

# Seed corpora from the local peer's output and the records' default texts.
add_executable(fuzz_seeds fuzz/fuzz_seeds.cpp)
target_link_libraries(fuzz_seeds PRIVATE tarnexpeer_lib tarnexstreampeer)
