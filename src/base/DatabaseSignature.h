#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qm {

// Signed databases: the maker signs the database file with a secret key, and a
// program that ships the matching public key installs only a database that the
// key's owner signed, byte for byte (the file as downloaded, scrambled). The
// signature is detached, in a file beside the database named like it with
// kSignatureSuffix, so programs and servers that know nothing of signatures go on
// as before. Ed25519.
//
// The three files are short texts (ASCII, LF or CR LF line ends, a final line end
// optional), two lines each:
//   public key   "quizmaro-klucz-publiczny-ed25519" / the 32-byte key in base64
//   secret key   "quizmaro-klucz-prywatny-ed25519" / the 64-byte key in base64
//                (the 32-byte seed followed by the public key)
//   signature    "quizmaro-podpis-ed25519 " + the key id / the 64-byte signature in base64
// The key id is the first 8 bytes of the SHA-256 of the public key in lower-case
// hex: the signature names the key that made it, so a signature by another key is
// told apart from a changed file.

inline const QString kSignatureSuffix = QStringLiteral(".sig");
// The public key a program ships, in the package's data folder or beside the
// shipped database.
inline const QString kMakerKeyFileName = QStringLiteral("klucz_producenta.pub");

struct SigningKeys {
    QByteArray secretKeyFile;
    QByteArray publicKeyFile;
};
// A new key pair from the system's random source.
SigningKeys makeSigningKeys();

// The key id a public key file names; empty when the file is not a public key.
QString publicKeyId(QByteArrayView publicKeyFile);

struct DatabaseSigning {
    QByteArray signatureFile;  // empty when the key cannot be used
    QString error;  // Polish: why not
};
DatabaseSigning signDatabase(QByteArrayView database, QByteArrayView secretKeyFile);

enum class SignatureStatus {
    Valid,
    Unsigned,  // no signature file (its contents given as empty)
    MalformedSignature,
    MalformedKey,  // the public key file
    OtherKey,  // signed, but by another key than the one given
    Mismatch,  // the database is not what the key's owner signed: changed or forged
};
struct SignatureCheck {
    SignatureStatus status = SignatureStatus::Unsigned;
    QString keyId;  // the key the signature names; empty when it names none
    QString reason;  // Polish, empty when valid
    bool valid() const { return status == SignatureStatus::Valid; }
};
// The signature file's contents: empty when there is none.
SignatureCheck verifyDatabaseSignature(QByteArrayView database, QByteArrayView signatureFile,
                                       QByteArrayView publicKeyFile);

}  // namespace qm
