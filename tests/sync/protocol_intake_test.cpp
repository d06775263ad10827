// What a peer may send before its password check: files and bytes in line
// with the database it sent, at a least average rate. A stranger that floods
// or trickles is dropped within seconds of simulated time, before the bytes
// it announces are written; after the check a handheld sends what it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "sync/protocol/SyncConversation.h"
#include "sync/server/SyncGateTransport.h"
#include "tests/sync/SyncScriptedPeer.h"

namespace {

const std::string kDb = "ZorvikanDataBase.db";
const SyncScript kModeTwoAsk = {D("SyncModeSynchronization"), H("OK"), D("SendNewAndModifiedAttachments")};

std::string AttachmentName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "%x.zfa", 0x100 + i);
    return name;
}

// The stranger's attachments up to the one it announces over its bound: the
// desktop answers nothing to that size and drops the stream.
SyncScript Attachments(int count, size_t size, const std::string& database)
{
    SyncScript script = PhaseOneStart({{kDb, database}}) + kModeTwoAsk;
    for (int i = 0; i + 1 < count; ++i) script = script + HandheldSendsFile(AttachmentName(i), std::string(size, 'a'));
    return script + SyncScript{H("FileSend"), D("OK"), H(AttachmentName(count - 1)), D("OK"), H(std::to_string(size))};
}

int64_t Received(CMemorySessionWork& work, SyncBatch batch)
{
    int64_t bytes = 0;
    for (const auto& file : work.received[batch]) bytes += static_cast<int64_t>(file.second.size());
    return bytes;
}

TEST(SyncIntake, AStrangerAnnouncingMoreThanAHandheldSendsIsDroppedBeforeItsBytes)
{
    const std::string database(5000, 'd');
    CSyncIntake bound;
    ASSERT_TRUE(bound.Admit(SyncBatch::kDatabase, 5000));
    const int64_t maxBytes = bound.MaxAttachmentBytes();
    const int64_t maxFiles = bound.MaxAttachmentFiles();
    // 4 MB each: the third passes the bytes' bound (8.6 MB for a database
    // of 5000 bytes); 36 small ones pass the files' bound; and a file that
    // the sessions waiting together have no room for.
    const int64_t big = 4 * 1024 * 1024;
    const int bigCount = static_cast<int>(maxBytes / big) + 1;
    const struct {
        const char* what;
        SyncScript script;
        int64_t files;
        int64_t roomLeft;
    } cases[] = {
        {"bytes", Attachments(bigCount, static_cast<size_t>(big), database), bigCount - 1, -1},
        {"files", Attachments(static_cast<int>(maxFiles) + 1, 10, database), maxFiles, -1},
        {"a second file with the database",
         SyncScript{D("SendiPhoneDatabase"), H("OK"), D("OK")} + HandheldSendsFile(kDb, database) +
             SyncScript{H("FileSend"), D("OK"), H(kDb), D("OK"), H("5000")},
         0, -1},
        {"no room among the waiting sessions", Attachments(3, 1000, database), 2, 5000 + 2 * 1000},
    };
    for (const auto& c : cases) {
        CScriptedHandheld peer(c.script);
        CSyncWire wire(peer, SyncWireLimits(), [&peer] { return peer.Now(); });
        CMemorySessionWork work;
        work.roomLeft = c.roomLeft;
        CSyncConversation conversation(wire, work);
        EXPECT_EQ(conversation.Run(), SyncOutcome::kFailed) << c.what;
        EXPECT_EQ(conversation.WireResult(), kSyncWireRefused) << c.what;
        EXPECT_EQ(peer.Said(), peer.Expected()) << c.what;
        EXPECT_EQ(work.merges, 0) << c.what;
        EXPECT_EQ(static_cast<int64_t>(work.received[SyncBatch::kAttachments].size()), c.files) << c.what;
        EXPECT_LE(Received(work, SyncBatch::kAttachments), maxBytes) << c.what;
        EXPECT_EQ(Received(work, SyncBatch::kDatabase), 5000) << c.what;
    }
}

TEST(SyncIntake, AHandheldsShareBeforeItsCheckAndAnythingAfterItPass)
{
    // As many attachments as the bound lets through, then after the check
    // more icons than a stranger could have sent.
    const std::string database(5000, 'd');
    CSyncIntake bound;
    bound.Admit(SyncBatch::kDatabase, 5000);
    const int files = static_cast<int>(bound.MaxAttachmentFiles());
    SyncFiles attachments, icons;
    for (int i = 0; i < files; ++i) attachments.push_back({AttachmentName(i), "a"});
    for (int i = 0; i < files + 10; ++i) icons.push_back({std::to_string(1000 + i) + ".png", "i"});
    const SyncScript script = PhaseOneStart({{kDb, database}}) + kModeTwoAsk + HandheldBatch(attachments) +
                              SyncScript{H("OK"),
                                         D("SyncFinalize"),
                                         H("OK"),
                                         D("OK"),
                                         H("No"),
                                         D("OK"),
                                         D("EndOfFiles"),
                                         H("OK"),
                                         D("OK"),
                                         H("SyncFinalize"),
                                         D("SendiPhoneCustomIcons")} +
                              HandheldBatch(icons) + SyncScript{H("No icons")} + EndConnection();
    CScriptedHandheld peer(script);
    CSyncWire wire(peer, SyncWireLimits(), [&peer] { return peer.Now(); });
    CMemorySessionWork work;
    CSyncConversation conversation(wire, work);
    EXPECT_EQ(conversation.Run(), SyncOutcome::kSucceeded);
    EXPECT_EQ(peer.Said(), peer.Expected());
    EXPECT_EQ(static_cast<int>(work.received[SyncBatch::kAttachments].size()), files);
    EXPECT_EQ(static_cast<int>(work.received[SyncBatch::kIcons].size()), files + 10);
}

// A peer that sends a kilobyte at a time, one every paceMs of the clock,
// and never falls silent.
class CTricklingPeer : public ISyncTransport {
public:
    explicit CTricklingPeer(int paceMs, size_t bytes) : m_paceMs(paceMs), m_bytes(bytes) {}
    int Receive(uint8_t* buffer, size_t size, int) override
    {
        m_now += m_paceMs;
        const size_t n = std::min(size, m_bytes);
        std::memset(buffer, 'x', n);
        return static_cast<int>(n);
    }
    int Send(const uint8_t*, size_t, int) override { return 0; }
    int64_t Now() const { return m_now; }

private:
    int m_paceMs;
    size_t m_bytes;
    int64_t m_now = 0;
};

TEST(SyncIntake, APeerBelowTheLeastRateIsDroppedWithinSeconds)
{
    const struct {
        int paceMs;
        size_t bytes;
    } paces[] = {{59, 1024}, {50, 4 * 1024}, {1000, 64 * 1024}};
    for (const auto& pace : paces) {
        CTricklingPeer peer(pace.paceMs, pace.bytes);
        CSyncGateTransport gate(peer, CSyncGateTransport::kQuietMs, [&peer] { return peer.Now(); });
        uint8_t buffer[64 * 1024];
        // Up to the session's own limit of 15 minutes.
        while (peer.Now() < 15 * 60 * 1000 && gate.Receive(buffer, pace.bytes, 30000) > 0) {}
        EXPECT_LT(peer.Now(), 20000) << pace.paceMs << " ms a " << pace.bytes << " bytes";
    }
}

TEST(SyncIntake, APeerAtAHandheldsRateKeepsItsConnection)
{
    // 64 KB every 50 ms (1.3 MB/s): the rate lets it stay; what it may send
    // is the intake's bound.
    CTricklingPeer peer(50, 64 * 1024);
    CSyncGateTransport gate(peer, CSyncGateTransport::kQuietMs, [&peer] { return peer.Now(); });
    uint8_t buffer[64 * 1024];
    while (peer.Now() < 60000) ASSERT_GT(gate.Receive(buffer, sizeof buffer, 30000), 0);
}

}  // namespace
