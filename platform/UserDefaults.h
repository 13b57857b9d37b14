#pragma once
// User defaults over a settings file in the config folder. Values keep the stored forms the
// program writes: texts ("1"/"0", "MM/dd/yyyy", "%ld"), integers, string lists.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace platform {

class UserDefaults {
public:
    static UserDefaults& standard();
    // Drops the shared instance so the next standard() reopens the file (tests with a new HOME).
    static void resetStandard();

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;               // invalid when missing
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    std::optional<QString> string(const QString& key) const; // nothing when missing
    QString stringOr(const QString& key, const QString& fallback) const;
    void setString(const QString& key, const QString& value);
    // Stored as the texts "1" and "0"; a missing key is `fallback`.
    bool boolValue(const QString& key, bool fallback = false) const;
    void setBoolValue(const QString& key, bool value);
    std::optional<long long> integer(const QString& key) const;
    void setInteger(const QString& key, long long value);
    std::optional<double> real(const QString& key) const;
    void setReal(const QString& key, double value);
    QStringList stringList(const QString& key) const;
    void setStringList(const QString& key, const QStringList& value);

    void sync();
    QString filePath() const;
    // Whether a failed write is told to the user (it is logged always). A quit that no one waits
    // at, asked by a signal, turns it off: an alert would keep the program from ending.
    static void setFailuresTold(bool told);
    // Moves at every write, sync and reopening: a reader that asks often may keep what it read
    // while this stays the same.
    static quint64 changes();

    ~UserDefaults();
private:
    UserDefaults();
    // Writes the file with `change` made to what it holds now, and reads it again.
    void write(const std::function<void(QSettings&)>& change);
    // Reads only: every write goes through write().
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
