/*
 * Checks that CSerialReader turns bytes from a linked pty into command events on a thread other
 * than the test's. It also checks that NotifySerialWaitError, called from a worker thread, opens
 * its message box on the GUI thread. EventLog copies each event's fields and bytes under a mutex,
 * because the handler runs on the reader thread. ExpectRecordedBox answers the modal box with OK
 * and records its text, style and thread.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "device/serial_reader.h"
#include "pty_pair.h"
#include "test_modal_hook.h"
#include "test_support.h"

namespace
{
const wxEventType EVT_TEST_BYTES = wxNewEventType();
const wxEventType EVT_OTHER = wxNewEventType();
constexpr int FRAME_ID = 1;

// A handler like the frame's: copies the bytes of each event.
class EventLog : public wxEvtHandler
{
public:
    struct Entry
    {
        wxEventType type;
        int id;
        int tag;
        long count;
        std::string bytes;
        bool hasData;
        std::thread::id thread;
    };

    EventLog()
    {
        Bind(wxEventTypeTag<wxCommandEvent>(EVT_TEST_BYTES), &EventLog::OnBytes, this);
        Bind(wxEventTypeTag<wxCommandEvent>(EVT_OTHER), &EventLog::OnBytes, this);
    }

    std::vector<Entry> Entries() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_entries;
    }

private:
    void OnBytes(wxCommandEvent& e)
    {
        // The count comes from the extra long. The bytes behind the client data are copied inside
        // the handler, and only when the count is positive.
        Entry entry{e.GetEventType(), e.GetId(), e.GetInt(), e.GetExtraLong(), {}, e.GetClientData() != nullptr,
                    std::this_thread::get_id()};
        if (entry.count > 0)
            entry.bytes.assign(static_cast<const char*>(e.GetClientData()), static_cast<size_t>(entry.count));
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.push_back(entry);
    }

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};
} // namespace

TEST(SerialReader, DeliversCommandEventsOnTheReaderThread)
{
    PortDir dir;
    PtyPair pty;
    ASSERT_TRUE(dir.Link(20, pty.SlavePath()));
    EventLog log;
    // The arguments are tag 3, port 20, the handler, the event id, the event type and 19200 baud.
    auto reader = std::make_unique<CSerialReader>(3, 20, &log, FRAME_ID, EVT_TEST_BYTES, 19200);
    ASSERT_TRUE(reader->IsOpen());
    EXPECT_EQ(3, reader->GetTag());
    EXPECT_EQ(20, reader->GetPortNumber());

    const std::string sent = "0123456789abcdefXYZ";  // 19 bytes: 16 and 3
    ASSERT_TRUE(pty.Write(sent));
    // Once both data events are in, closing the master hangs up the slave, and the reader thread
    // is expected to stop.
    ASSERT_TRUE(WaitFor([&] { return log.Entries().size() >= 2; }));
    pty.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return !reader->IsRunning(); }));

    const auto entries = log.Entries();
    ASSERT_EQ(3u, entries.size());
    // The hangup adds a third event whose count is -1 and which carries no data.
    const long counts[] = {16, 3, -1};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(EVT_TEST_BYTES, entries[i].type);
        EXPECT_EQ(FRAME_ID, entries[i].id);
        EXPECT_EQ(3, entries[i].tag);
        EXPECT_EQ(counts[i], entries[i].count);
        EXPECT_EQ(counts[i] > 0, entries[i].hasData);
        // Every event was handled on a thread other than the test's.
        EXPECT_NE(std::this_thread::get_id(), entries[i].thread);
    }
    // Joined together, the two chunks give back exactly the 19 bytes sent.
    EXPECT_EQ(sent, entries[0].bytes + entries[1].bytes);
    reader.reset();
}

namespace
{
// Records the message box it answers.
struct SeenBox
{
    bool shown = false;
    wxString message, caption;
    long style = 0;
    std::thread::id thread;
};

class ExpectRecordedBox : public wxExpectModalBase<wxMessageDialog, ExpectRecordedBox>
{
public:
    explicit ExpectRecordedBox(SeenBox* seen) : m_seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        m_seen->shown = true;
        m_seen->message = dlg->GetMessage();
        m_seen->caption = dlg->GetTitle();
        m_seen->style = dlg->GetMessageDialogStyle();
        m_seen->thread = std::this_thread::get_id();
        return wxID_OK;
    }

private:
    SeenBox* m_seen;
};
} // namespace

TEST(SerialReader, WaitErrorIsShownOnTheGuiThread)
{
    SeenBox seen;
    // The worker is joined before the box has been shown, so the call only hands the box on. It is
    // expected to appear while the test thread waits.
    wxTEST_DIALOG(
        {
            std::thread worker(NotifySerialWaitError);
            worker.join();
            EXPECT_FALSE(seen.shown) << "the box must not open on the worker";
            WaitFor([&] { return seen.shown; });
        },
        ExpectRecordedBox(&seen));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ("Error Waiting Event", seen.message);
    EXPECT_EQ("Message", seen.caption);
    EXPECT_TRUE(seen.style & wxOK);
    // The box was answered on the test's own thread, which is the GUI thread here.
    EXPECT_EQ(std::this_thread::get_id(), seen.thread);
}
