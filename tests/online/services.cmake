# The update, the recovery download and the status report with its notices.
quizmaro_add_test(online_services_tests
  OnlineRulesFixture.h
  OnlineRulesTest.cpp
  RecoveryTest.cpp
  StatusReportTest.cpp
  UpdateTest.cpp
)
