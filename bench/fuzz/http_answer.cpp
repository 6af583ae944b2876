// The bytes an engine answers on its socket, read as the connection closes and while it is
// still open, with a limit small enough for the fuzzer's inputs to cross.
#include "app/containers/http.h"
#include "app/platform/error.h"
#include "bench/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = zoradoza::fuzz::bytes(data, size);
    for (const bool closed : {false, true}) {
        try {
            zoradoza::parseHttpAnswer(bytes, 4096, closed);
        } catch (const zoradoza::Error &) {
        }
    }
    return 0;
}
