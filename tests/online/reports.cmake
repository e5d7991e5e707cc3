# Error-report window and its rules; the information line's rotation.
quizmaro_add_test(ReportTests ReportRulesTest.cpp ReportWindowTest.cpp ReportFromModesTest.cpp ReportReferenceServerTest.cpp)
quizmaro_add_test(AdvertTests AdvertRotationTest.cpp)
