#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace zoradoza {

// The application's reverse-DNS id: the name of its desktop entry, metainfo and icon on Linux,
// its bundle identifier on macOS.
QString applicationId();

// The string-keyed persistent store of the few values the user changes or the app counts.
class Preferences
{
public:
    virtual ~Preferences() = default;
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
};

// QSettings under the organisation and application "Zoradoza".
class SettingsPreferences final : public Preferences
{
public:
    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
};

class MemoryPreferences final : public Preferences
{
public:
    QVariant value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};

// The operating system's app-review prompt.
class ReviewPrompt
{
public:
    virtual ~ReviewPrompt() = default;
    virtual bool available() = 0;
    virtual void request() = 0;
};

// Linux has no app-review prompt: always unavailable.
class UnavailableReviewPrompt final : public ReviewPrompt
{
public:
    bool available() override { return false; }
    void request() override {}
};

// The system's default handler for web addresses and folders.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QString &url) = 0;
};

// The platform services the host builds and hands to the home screen and its monitor. By default: an in-memory
// preferences store, no review prompt and no URL opener (the app run headless or in a test).
struct Services
{
    std::shared_ptr<Preferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<ReviewPrompt> reviewPrompt = std::make_shared<UnavailableReviewPrompt>();
    std::shared_ptr<UrlOpener> urlOpener;
};

} // namespace zoradoza
