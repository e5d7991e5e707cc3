#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qm::fuzz {

// The input as bytes (a file, a reply body, a request).
inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as UTF-16 code units, two bytes each (an odd last byte is dropped), so
// that every text a QString can hold is reachable, lone surrogates included.
inline QString utf16Of(const std::uint8_t* data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

// A broken promise of the code under test: reported like a crash, so libFuzzer keeps
// the input that shows it.
[[noreturn]] inline void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "==FUZZ== %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "==FUZZ== %s\n", detail.toUtf8().constData());
    std::abort();
}

#define QM_FUZZ_CHECK(condition, ...)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::qm::fuzz::fail("check failed: " #condition __VA_OPT__(, ) __VA_ARGS__);                                  \
    } while (false)

}  // namespace qm::fuzz
