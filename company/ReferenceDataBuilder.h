#pragma once
// Builds an encrypted reference database from SQL text (schema and rows). Used by the build
// tool that makes the shipped "KestrinData.vqd" and by tests that need a database of their own.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Runs every script in order against a new database at `path`, encrypted with `key`. The file
// is written under a temporary name and moved into place only when every script ran; an
// existing file at `path` is replaced. On failure `error` gets the reason.
bool buildReferenceDatabase(const QString& path, const QByteArray& key, const QList<QByteArray>& scripts,
                            QString* error = nullptr);
// The same with the scripts read from files (in the given order).
bool buildReferenceDatabaseFromFiles(const QString& path, const QByteArray& key, const QStringList& sqlFiles,
                                     QString* error = nullptr);
