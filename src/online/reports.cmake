target_sources(quizmaro_core PRIVATE
  AdRotation.cpp AdRotation.h
  Adverts.cpp
  ReportOpen.cpp ReportOpen.h
  ReportRules.cpp ReportRules.h
  TForm5.cpp TForm5.h
)
