#pragma once
// Where the network share's credentials are kept: only the system's secret store. Nothing is
// ever written to the user defaults or a plain file, and no password is logged.
#include <QString>

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Keeps the password of `user` for `space`; false (and why in *error) when it was not kept.
    virtual bool store(const QString& space, const QString& user, const QString& password, QString* error) = 0;

    static CredentialStore& shared();
    // Tests install their own (not owned); nullptr restores the system's secret store.
    static void setShared(CredentialStore* store);
};

// The desktop's Secret Service, without the library's plain-text fallback.
class SecretServiceCredentialStore : public CredentialStore {
public:
    bool store(const QString& space, const QString& user, const QString& password, QString* error) override;
};
