target_sources(quizmaro_core PRIVATE
  BalloonHint.cpp BalloonHint.h
  DatabaseUpdate.cpp
  OnlineRules.cpp OnlineRules.h
  Recovery.cpp
  StatusReport.cpp
)
