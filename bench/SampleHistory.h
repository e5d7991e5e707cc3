#pragma once

#include "base/QuestionDatabase.h"
#include "model/History.h"

#include <QString>

#include <random>

namespace qm {
class HistoryStore;
}

namespace qm::bench {

// The history the benchmarks measure against: the worst case for the results
// window, 10,000 tests (200,000 answers) and 20,000 checks, all under the current
// database version, so every statistic covers all of them.
inline constexpr int kSampleTests = 10'000;
inline constexpr int kSampleChecks = 20'000;
inline constexpr int kSampleVersion = 7;
inline constexpr GroupStartArray kSampleGroupStarts = {1, 101, 201, 301, 401, 501, 600};
inline constexpr int kSampleQuestionCount = 600;
inline constexpr qint64 kSampleFirstStart = 1'700'000'000;

// A test as the test window leaves it: 20 drawn questions, about one answer in
// eight wrong, one test in twenty broken off.
TestRecord sampleTest(std::mt19937& random, qint64 start);
// A stand-in for questionFingerprint of sample question `question`: as long, one per number.
QByteArray sampleFingerprint(int question);

// Records the sample history into `store`, every record its own transaction as in
// the program (half a minute); tests and checks interleaved, a test a day and two
// checks between them. False when a record failed.
bool fillSampleHistory(HistoryStore& store);

// Puts a copy of the sample history at `path`. The history is recorded once into
// the build folder and reused by later runs.
bool copySampleHistory(const QString& path);

}  // namespace qm::bench
