#pragma once

#include <QString>
#include <QStringList>

namespace qm::server {

// What `quizmaro-server publish FILE.db [--note FILE] [--pictures DIR]` publishes.
struct PublishRequest {
    QString databasePath;  // FILE.db; FILE.db.sig beside it goes along when it is there
    QString notePath;  // empty: no note (the program then shows "Nowa baza pytań w wersji N.")
    QString picturesDir;  // empty: every picture must already be in published/
};

// What a publication or a withdrawal did, or why it did nothing. The lines are Polish,
// for the maker's terminal.
struct PublishOutcome {
    bool done = false;
    QStringList lines;  // done: what was placed or moved; else every reason for the refusal
};

// Places a database in DIR/published so that the server offers it, after the checks
// a learner's program would make and a few it cannot make:
// - the program's own install check (isUsableDatabase) takes the file;
// - its db_ver is above the one offered now and above every withdrawn one, so that
//   every program that has the offered (or a withdrawn) database gets the new one;
// - every picture a question names passes the server's picture rule and is in
//   published/ under that name, or in `picturesDir`, from where it is copied (a
//   picture of the same name that is already published must have the same bytes:
//   programs that fetched the old one would never fetch it again);
// - nothing of the same name (the database, its note or its signature) is published.
// The note is read as UTF-8 when it is valid UTF-8, else as Windows-1250, and is
// stored as UTF-8. Everything is written beside its place and renamed into it:
// the pictures first, then the note and the signature, the database last, so that
// the server never offers a database whose pictures or note are not there yet. A
// refusal changes nothing; a write that fails takes back what was placed.
PublishOutcome publishDatabase(const QString& dataDir, const PublishRequest& request);

// Stops offering every published database with db_ver `version` at once: each is
// moved, with its note and signature, into DIR/withdrawn/ (which the server never
// serves), under its own name or, when that is taken there, with "-2", "-3", ...
// before ".db". The pictures stay, since other publications may name them.
PublishOutcome withdrawDatabase(const QString& dataDir, int version);

}  // namespace qm::server
