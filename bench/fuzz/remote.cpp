// An answer of the companion backend, decoded and read as a sign-in and as a device registration.
#include "app/platform/error.h"
#include "app/remote/remote.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const auto answer = zoradoza::decodeAnswer(zoradoza::fuzz::bytes(data, size), u"POST /auth/v1/signup");
        try {
            zoradoza::parseSignIn(answer);
        } catch (const zoradoza::Error &) {
        }
        zoradoza::parseDeviceId(answer);
    } catch (const zoradoza::Error &) {
    }
    return 0;
}
