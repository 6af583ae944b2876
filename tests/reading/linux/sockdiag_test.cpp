#include "app/reading/linux/sockdiag.h"
#include "tests/support/printers.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <memory>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

using namespace zoradoza;
using procfs::DiagBatch;
using procfs::ListeningSocket;

namespace {

// One netlink message of `type` carrying `payload`, padded as the kernel pads it.
QByteArray message(quint16 type, const QByteArray &payload)
{
    nlmsghdr header{};
    header.nlmsg_len = quint32(NLMSG_LENGTH(payload.size()));
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_MULTI;
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    bytes += payload;
    bytes.resize(qsizetype(NLMSG_ALIGN(bytes.size())), '\0');
    return bytes;
}

QByteArray listener(quint16 port, quint32 inode)
{
    inet_diag_msg socket{};
    socket.idiag_family = AF_INET;
    socket.idiag_state = 10; // TCP_LISTEN
    socket.id.idiag_sport = htons(port);
    socket.idiag_inode = inode;
    return message(SOCK_DIAG_BY_FAMILY, QByteArray(reinterpret_cast<const char *>(&socket), sizeof socket));
}

QByteArray done()
{
    return message(NLMSG_DONE, QByteArray(sizeof(int), '\0'));
}

QByteArray failed()
{
    nlmsgerr error{};
    error.error = -EINVAL;
    return message(NLMSG_ERROR, QByteArray(reinterpret_cast<const char *>(&error), sizeof error));
}

QByteArray recorded(const char *name)
{
    QFile file(QStringLiteral(ZORADOZA_FIXTURES "/sockdiag/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct DiagCase
{
    const char *name;
    QByteArray batch;
    QList<ListeningSocket> sockets;
    DiagBatch result;
};

class DiagBatches : public testing::TestWithParam<DiagCase>
{
};

TEST_P(DiagBatches, ListListenersUntilTheDumpEnds)
{
    // Aligned as the receive buffer is, and no larger than the batch, so that the sanitizer build
    // sees any read past its end.
    const auto size = std::size_t(GetParam().batch.size());
    const auto batch = std::make_unique<char[]>(size);
    std::memcpy(batch.get(), GetParam().batch.constData(), size);
    QList<ListeningSocket> sockets;
    const DiagBatch result = procfs::parseDiagBatch(std::span<const char>(batch.get(), size), sockets);
    EXPECT_EQ(sockets, GetParam().sockets);
    EXPECT_EQ(result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DiagBatches,
    testing::Values(
        DiagCase{"recorded", recorded("listeners.bin"), {{.port = 5432, .inode = 48151}, {.port = 3000, .inode = 62342}},
                 DiagBatch::done},
        // found by the fuzzer: the closing message's type garbled into an unknown one, four bytes
        // long, was read as a socket far past the end of the batch
        DiagCase{"unknown_short_message", recorded("unknown-short-message.bin"),
                 {{.port = 5432, .inode = 48151}, {.port = 3000, .inode = 62342}}, DiagBatch::more},
        // a socket message too short to hold a socket, where reading one anyway would take its
        // port and inode from the message after it
        DiagCase{"short_message",
                 message(SOCK_DIAG_BY_FAMILY, QByteArray(8, '\x7f')) + message(NLMSG_DONE, QByteArray(80, '\x7f')), {},
                 DiagBatch::done},
        // a dump longer than one receive buffer goes on in the next batch
        DiagCase{"more", listener(8080, 7) + listener(8081, 8), {{.port = 8080, .inode = 7}, {.port = 8081, .inode = 8}},
                 DiagBatch::more},
        // a socket without an inode or a port cannot be matched to a process
        DiagCase{"unmatchable", listener(0, 9) + listener(22, 0) + done(), {}, DiagBatch::done},
        DiagCase{"error", listener(22, 5) + failed(), {{.port = 22, .inode = 5}}, DiagBatch::failed},
        DiagCase{"empty", QByteArray(), {}, DiagBatch::more},
        // a length field beyond the batch ends it
        DiagCase{"cut", listener(22, 5).first(40), {}, DiagBatch::more}),
    [](const testing::TestParamInfo<DiagCase> &info) { return std::string(info.param.name); });

} // namespace
