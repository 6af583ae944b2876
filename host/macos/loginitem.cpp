#include "host/loginitem.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QString>

#include <objc/message.h>
#include <objc/runtime.h>

namespace zoradoza {

namespace {

// SMAppService (ServiceManagement, macOS 13 and later) called through the Objective-C runtime,
// so that this file stays C++. The app registers itself: the system shows it under the user's
// login items, where the user can also turn it off.
class ServiceLoginItem final : public LoginItem
{
public:
    bool enabled() const override
    {
        // SMAppServiceStatusEnabled; "not registered", "requires approval" and "not found"
        // all mean that the app does not start at login now.
        constexpr long statusEnabled = 1;
        const auto status = reinterpret_cast<long (*)(id, SEL)>(objc_msgSend);
        return status(service(), sel_registerName("status")) == statusEnabled;
    }

    void setEnabled(bool enable) override
    {
        const auto call = reinterpret_cast<BOOL (*)(id, SEL, id *)>(objc_msgSend);
        id error = nullptr;
        const SEL selector = sel_registerName(enable ? "registerAndReturnError:" : "unregisterAndReturnError:");
        if (!call(service(), selector, &error))
            throw Error(QCoreApplication::translate("LoginItem", "il sistema non ha accettato: %1").arg(describe(error)));
    }

private:
    static id service()
    {
        Class serviceClass = objc_getClass("SMAppService");
        if (!serviceClass)
            throw Error(QCoreApplication::translate("LoginItem", "l'avvio all'accesso richiede macOS 13 o successivo"));
        const auto mainAppService = reinterpret_cast<id (*)(Class, SEL)>(objc_msgSend);
        return mainAppService(serviceClass, sel_registerName("mainAppService"));
    }

    // The NSError's localizedDescription.
    static QString describe(id error)
    {
        if (!error)
            return QString();
        const auto object = reinterpret_cast<id (*)(id, SEL)>(objc_msgSend);
        const auto utf8 = reinterpret_cast<const char *(*)(id, SEL)>(objc_msgSend);
        const id text = object(error, sel_registerName("localizedDescription"));
        return text ? QString::fromUtf8(utf8(text, sel_registerName("UTF8String"))) : QString();
    }
};

} // namespace

std::unique_ptr<LoginItem> systemLoginItem(const Places &)
{
    return std::make_unique<ServiceLoginItem>();
}

} // namespace zoradoza
