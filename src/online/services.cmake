target_sources(quizmaro_core PRIVATE
  DatabaseUpdate.cpp
  Recovery.cpp
  StatusReport.cpp
)
