# Invoices: the list model, the hub's request, reply and export, the web sites the invoice
# documents are on, and the peer's invoice answers.
set(TARNEX_OWN_SITE "https://www.tarnex.invalid" CACHE STRING
  "The program's web site (https, no trailing slash): invoices of firm TK")
set(TARNEX_PARTNER_SITE "https://zemoratrading.com" CACHE STRING
  "The partner firm's web site (https, no trailing slash)")
set_property(SOURCE src/settings/tnsettings.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "TN_OWN_SITE=\"${TARNEX_OWN_SITE}\""
  "TN_PARTNER_SITE=\"${TARNEX_PARTNER_SITE}\"")

target_sources(tarnexcore PRIVATE
  src/models/invoicemodel.h src/models/invoicemodel.cpp
  src/hub/tndatainvoices.cpp)
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendinvoices.h tests/peer/backendinvoices.cpp)

tn_add_test(tst_invoices SOURCES tests/hub/tst_invoices.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_exportcsv bench/bench_exportcsv.cpp)
