# String and AES ciphers, fixed keys, machine-local settings

# Placeholders of the stated lengths; a deployment sets its own values here or in
# the settings group "Keys". No real value belongs in the repository.
set(TARNEX_KEY_BUILTIN "0x5441524E45584B31" CACHE STRING "String cipher built-in key")
set(TARNEX_KEY_CACHE "0x5441524E45584B32" CACHE STRING "String cipher key of the chart cache")
set(TARNEX_KEY_LOGON_HEAD "LOGONHEAD-12" CACHE STRING "Logon field key, first text (12)")
set(TARNEX_KEY_LOGON_TAIL "LOGONTAIL-0014" CACHE STRING "Logon field key, last text (14)")
set(TARNEX_KEY_CLIENT_HASH1 "CLIENTHASH-1" CACHE STRING "Client hash text 1")
set(TARNEX_KEY_CLIENT_HASH2 "CLIENTHASH-2" CACHE STRING "Client hash text 2")
set(TARNEX_KEY_CLIENT_HASH3 "CLIENTHASH-3" CACHE STRING "Client hash text 3")
set(TARNEX_KEY_LOG_WATCH "LOGWATCH-PLACEHOLDER" CACHE STRING "Text the log handler quits on")
set(TARNEX_KEY_STREAM_HEAD "STREAMHEAD-00016" CACHE STRING "Stream challenge, first text (16)")
set(TARNEX_KEY_STREAM_TAIL "STREAMTAIL-13" CACHE STRING "Stream challenge, last text (13)")
set(TARNEX_KEY_GATEWAY_SALT1 "GWSALT1-10" CACHE STRING "Gateway salt 1 (10)")
set(TARNEX_KEY_GATEWAY_SALT2 "GWSALT2-011" CACHE STRING "Gateway salt 2 (11)")
set(TARNEX_KEY_GATEWAY_SALT3 "GWSALT3-011" CACHE STRING "Gateway salt 3 (11)")
set(TARNEX_KEY_ORDER_LOG_HEAD "ORDLOGH-10" CACHE STRING "Order log hash, first text (10)")
set(TARNEX_KEY_ORDER_LOG_TAIL "ORDLOGT-011" CACHE STRING "Order log hash, last text (11)")
set(TARNEX_KEY_LOGIN_TEXT "LOGINKEYTEXT-0000020" CACHE STRING "Saved login key text (20)")
set(TARNEX_KEY_PASSWORD_TEXT "PASSWORDKEYTEXT-0020" CACHE STRING "Older saved password key text (20)")
set(TARNEX_KEY_UPDATER_USER "UPDUSER-10" CACHE STRING "Download account user (10)")
set(TARNEX_KEY_UPDATER_PASSWORD "UPDPASSWORD13" CACHE STRING "Download account password (13)")
# Empty: no login is offered the gateways' test systems.
set(TARNEX_KEY_TEST_LOGIN "" CACHE STRING "Login offered the test systems of the connection form")

# Production defaults of the machine-local settings.
set(TARNEX_BACKEND_HOSTS "backend1.tarnex.invalid,backend2.tarnex.invalid,backend3.tarnex.invalid,backend4.tarnex.invalid"
    CACHE STRING "Backend hosts, comma-separated, in probe order")
set(TARNEX_PROBE_PORT 8183 CACHE STRING "Backend host probe port")
set(TARNEX_LINK_PORT 7553 CACHE STRING "Backend link port")
set(TARNEX_CA_FILE "" CACHE STRING "Extra CA file for TLS (empty: system CAs only)")
# Empty: diagnostic reports are only kept locally; a build for real users names its service.
set(TARNEX_SUPPORT_HOST "" CACHE STRING "Support service host (host, host:port or [v6]:port)")

target_sources(tarnexcore PRIVATE
  Share/simplecrypt.h Share/simplecrypt.cpp
  Share/tntextforms.h Share/tntextforms.cpp
  src/cache/qaesencryption.h src/cache/qaesencryption.cpp
  src/app/tnkeys.h src/app/tnkeys.cpp
  src/settings/tnsettings.h src/settings/tnsettings.cpp)

set_source_files_properties(src/app/tnkeys.cpp PROPERTIES COMPILE_DEFINITIONS
  "TN_KEY_BUILTIN=\"${TARNEX_KEY_BUILTIN}\";TN_KEY_CACHE=\"${TARNEX_KEY_CACHE}\";TN_KEY_LOGON_HEAD=\"${TARNEX_KEY_LOGON_HEAD}\";TN_KEY_LOGON_TAIL=\"${TARNEX_KEY_LOGON_TAIL}\";TN_KEY_CLIENT_HASH1=\"${TARNEX_KEY_CLIENT_HASH1}\";TN_KEY_CLIENT_HASH2=\"${TARNEX_KEY_CLIENT_HASH2}\";TN_KEY_CLIENT_HASH3=\"${TARNEX_KEY_CLIENT_HASH3}\";TN_KEY_LOG_WATCH=\"${TARNEX_KEY_LOG_WATCH}\";TN_KEY_STREAM_HEAD=\"${TARNEX_KEY_STREAM_HEAD}\";TN_KEY_STREAM_TAIL=\"${TARNEX_KEY_STREAM_TAIL}\";TN_KEY_GATEWAY_SALT1=\"${TARNEX_KEY_GATEWAY_SALT1}\";TN_KEY_GATEWAY_SALT2=\"${TARNEX_KEY_GATEWAY_SALT2}\";TN_KEY_GATEWAY_SALT3=\"${TARNEX_KEY_GATEWAY_SALT3}\";TN_KEY_ORDER_LOG_HEAD=\"${TARNEX_KEY_ORDER_LOG_HEAD}\";TN_KEY_ORDER_LOG_TAIL=\"${TARNEX_KEY_ORDER_LOG_TAIL}\";TN_KEY_LOGIN_TEXT=\"${TARNEX_KEY_LOGIN_TEXT}\";TN_KEY_PASSWORD_TEXT=\"${TARNEX_KEY_PASSWORD_TEXT}\";TN_KEY_UPDATER_USER=\"${TARNEX_KEY_UPDATER_USER}\";TN_KEY_UPDATER_PASSWORD=\"${TARNEX_KEY_UPDATER_PASSWORD}\";TN_KEY_TEST_LOGIN=\"${TARNEX_KEY_TEST_LOGIN}\"")
set_source_files_properties(src/settings/tnsettings.cpp PROPERTIES COMPILE_DEFINITIONS
  "TN_BACKEND_HOSTS=\"${TARNEX_BACKEND_HOSTS}\";TN_PROBE_PORT=${TARNEX_PROBE_PORT};TN_LINK_PORT=${TARNEX_LINK_PORT};TN_CA_FILE=\"${TARNEX_CA_FILE}\";TN_SUPPORT_HOST=\"${TARNEX_SUPPORT_HOST}\"")

tn_add_test(tst_ciphers SOURCES tests/cache/tst_ciphers.cpp)
tn_add_test(tst_tnsettings SOURCES tests/cache/tst_tnsettings.cpp)
tn_add_bench(bench_ciphers bench/bench_ciphers.cpp)
tn_add_test(tst_cipherforms SOURCES tests/cache/tst_cipherforms.cpp)
