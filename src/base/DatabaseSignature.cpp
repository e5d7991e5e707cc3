/*
 * Makes, reads and checks Ed25519 key and signature files for databases with libsodium. Each file
 * is two text lines: a header, then the base64 of the raw key or signature. The signature header
 * also carries a 16-hex-digit id of the signing public key, taken from its SHA-256. signDatabase
 * loads the secret key and checks that it is whole, signs the database bytes as given, and writes
 * the id. verifyDatabaseSignature reads the public key, then the signature file, and compares ids
 * before any cryptographic check, so a signature made with another key is reported as OtherKey,
 * not Mismatch.
 */
#include "base/DatabaseSignature.h"

#include <QCryptographicHash>
#include <QList>

#include <sodium.h>

#include <algorithm>
#include <optional>

namespace qm {

namespace {

const QByteArray kPublicKeyHeader("quizmaro-klucz-publiczny-ed25519");
const QByteArray kSecretKeyHeader("quizmaro-klucz-prywatny-ed25519");
const QByteArray kSignatureHeader("quizmaro-podpis-ed25519");
// keyIdOf takes half this many hash bytes, so 8 bytes of SHA-256 become 16 hex digits.
constexpr qsizetype kKeyIdDigits = 16;

// libsodium picks its implementations once; safe to call from any thread, again
// and again.
bool sodiumReady()
{
    // sodium_init returns 0 on first success and 1 when already initialised, so >= 0 accepts both;
    // a failure is kept as false and callers report it instead of signing.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytes(QByteArrayView v)
{
    return reinterpret_cast<const unsigned char*>(v.data());
}

unsigned char* bytes(QByteArray& v)
{
    return reinterpret_cast<unsigned char*>(v.data());
}

// The two lines of a key or signature file; none when there are not exactly two.
std::optional<std::pair<QByteArray, QByteArray>> twoLines(QByteArrayView file)
{
    // A final line end leaves an empty last element that is dropped: "a\nb\n" gives two lines,
    // while "a\nb\n\n" still gives three after the drop and is refused.
    QList<QByteArray> lines = file.toByteArray().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 2)
        return std::nullopt;
    for (QByteArray& line : lines) {
        // Stripping CR lets files saved with CR LF line ends read the same as LF ones.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return std::make_pair(lines[0], lines[1]);
}

// Strict base64 of exactly `size` bytes; none otherwise.
std::optional<QByteArray> base64Of(const QByteArray& line, qsizetype size)
{
    // Characters outside the base64 alphabet abort decoding, and the size check then rejects a
    // line that decodes to the wrong length.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QByteArray> keyFrom(QByteArrayView file, const QByteArray& header, qsizetype size)
{
    const auto lines = twoLines(file);
    if (!lines || lines->first != header)
        return std::nullopt;
    return base64Of(lines->second, size);
}

QByteArray keyFile(const QByteArray& header, const QByteArray& key)
{
    return header + '\n' + key.toBase64() + '\n';
}

QString keyIdOf(const QByteArray& publicKey)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).left(kKeyIdDigits / 2).toHex());
}

// A secret key whose second half is the public key of its first half: a file cut
// or edited by hand would otherwise make signatures that no program accepts.
std::optional<QByteArray> secretKeyFrom(QByteArrayView file)
{
    std::optional<QByteArray> secret = keyFrom(file, kSecretKeyHeader, crypto_sign_SECRETKEYBYTES);
    if (!secret)
        return std::nullopt;
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray again(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    // The first half of the secret key serves as the seed; rebuilding the pair from it must
    // reproduce all crypto_sign_SECRETKEYBYTES bytes for the key to count as whole.
    crypto_sign_seed_keypair(bytes(publicKey), bytes(again), bytes(*secret));
    // sodium_memcmp compares in constant time, so the comparison does not reveal how many leading
    // bytes of the secret matched.
    const bool whole = sodium_memcmp(bytes(again), bytes(*secret), crypto_sign_SECRETKEYBYTES) == 0;
    sodium_memzero(again.data(), static_cast<size_t>(again.size()));
    if (!whole) {
        sodium_memzero(secret->data(), static_cast<size_t>(secret->size()));
        return std::nullopt;
    }
    return secret;
}

bool isKeyId(const QByteArray& text)
{
    // Only lowercase hex is accepted, the form toHex writes in keyIdOf.
    return text.size() == kKeyIdDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

SigningKeys makeSigningKeys()
{
    // Without a working library, the result is an empty SigningKeys value.
    if (!sodiumReady())
        return {};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(bytes(publicKey), bytes(secretKey));
    SigningKeys keys {keyFile(kSecretKeyHeader, secretKey), keyFile(kPublicKeyHeader, publicKey)};
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    return keys;
}

QString publicKeyId(QByteArrayView publicKeyFile)
{
    const std::optional<QByteArray> key = keyFrom(publicKeyFile, kPublicKeyHeader, crypto_sign_PUBLICKEYBYTES);
    // An unreadable public key file gives an empty id.
    return key ? keyIdOf(*key) : QString();
}

DatabaseSigning signDatabase(QByteArrayView database, QByteArrayView secretKeyFile)
{
    if (!sodiumReady())
        return {{}, QStringLiteral("biblioteka kryptograficzna nie działa")};
    std::optional<QByteArray> secret = secretKeyFrom(secretKeyFile);
    if (!secret)
        return {{}, QStringLiteral("to nie jest klucz prywatny do podpisywania baz albo plik jest uszkodzony")};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    // Signature length output is not needed: a detached Ed25519 signature is always
    // crypto_sign_BYTES long.
    crypto_sign_detached(bytes(signature), nullptr, bytes(database), static_cast<unsigned long long>(database.size()),
                         bytes(*secret));
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    // The public key is recovered from the secret key only to compute the id for the header.
    crypto_sign_ed25519_sk_to_pk(bytes(publicKey), bytes(*secret));
    sodium_memzero(secret->data(), static_cast<size_t>(secret->size()));
    // The file reads as the signature header, a space and the 16-digit key id on the first line,
    // then the base64 signature on the second line.
    return {kSignatureHeader + ' ' + keyIdOf(publicKey).toLatin1() + '\n' + signature.toBase64() + '\n', QString()};
}

SignatureCheck verifyDatabaseSignature(QByteArrayView database, QByteArrayView signatureFile,
                                       QByteArrayView publicKeyFile)
{
    const std::optional<QByteArray> publicKey = keyFrom(publicKeyFile, kPublicKeyHeader, crypto_sign_PUBLICKEYBYTES);
    if (!publicKey)
        return {SignatureStatus::MalformedKey, QString(), QStringLiteral("plik klucza publicznego jest uszkodzony")};
    // The key is checked first, so a damaged key is reported even for an unsigned database; an
    // empty signature file means Unsigned, not malformed.
    if (signatureFile.isEmpty())
        return {SignatureStatus::Unsigned, QString(), QStringLiteral("baza nie ma podpisu")};

    const auto lines = twoLines(signatureFile);
    const QByteArray prefix = kSignatureHeader + ' ';
    // Any line after the prefix other than exactly 16 lowercase hex digits makes the whole
    // signature file malformed.
    const bool headerFits = lines && lines->first.startsWith(prefix) && isKeyId(lines->first.mid(prefix.size()));
    const QString keyId = headerFits ? QString::fromLatin1(lines->first.mid(prefix.size())) : QString();
    const std::optional<QByteArray> signature = headerFits ? base64Of(lines->second, crypto_sign_BYTES) : std::nullopt;
    if (!signature)
        return {SignatureStatus::MalformedSignature, QString(), QStringLiteral("plik podpisu jest uszkodzony")};

    const QString expectedId = keyIdOf(*publicKey);
    if (keyId != expectedId) {
        return {SignatureStatus::OtherKey, keyId,
                QStringLiteral("bazę podpisano innym kluczem (%1) niż klucz publiczny %2").arg(keyId, expectedId)};
    }
    // A library that failed to start is reported as Mismatch, so an unchecked database never
    // passes as Valid.
    if (!sodiumReady()
        || crypto_sign_verify_detached(bytes(*signature), bytes(database),
                                       static_cast<unsigned long long>(database.size()), bytes(*publicKey))
            != 0) {
        return {SignatureStatus::Mismatch, keyId,
                QStringLiteral("podpis nie zgadza się z bazą: plik zmieniono po podpisaniu albo podpis jest "
                               "podrobiony")};
    }
    return {SignatureStatus::Valid, keyId, QString()};
}

}  // namespace qm
