target_sources(quizmaro_core PRIVATE
  Adverts.cpp
  ReportOpen.cpp ReportOpen.h
  TForm5.cpp TForm5.h
)
