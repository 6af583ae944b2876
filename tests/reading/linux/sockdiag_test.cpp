#include "app/reading/linux/sockdiag.h"
#include "tests/support/printers.h"

#include <QByteArray>
#include <QFile>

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

QByteArray recorded()
{
    QFile file(QStringLiteral(ZORADOZA_FIXTURES "/sockdiag/listeners.bin"));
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
    // The buffer is aligned as the receive buffer is.
    std::vector<nlmsghdr> aligned(std::size_t(GetParam().batch.size()) / sizeof(nlmsghdr) + 1);
    std::memcpy(aligned.data(), GetParam().batch.constData(), std::size_t(GetParam().batch.size()));
    QList<ListeningSocket> sockets;
    const DiagBatch result = procfs::parseDiagBatch(
        std::span<const char>(reinterpret_cast<const char *>(aligned.data()), std::size_t(GetParam().batch.size())),
        sockets);
    EXPECT_EQ(sockets, GetParam().sockets);
    EXPECT_EQ(result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DiagBatches,
    testing::Values(
        DiagCase{"recorded", recorded(), {{.port = 5432, .inode = 48151}, {.port = 3000, .inode = 62342}}, DiagBatch::done},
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
