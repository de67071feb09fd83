#include <gtest/gtest.h>

#include <memory>

#include "DocumentTestSupport.h"
#include "platform/DocumentBase.h"

namespace {

class PlainDocument : public CDocumentBase {
public:
    int deleted = 0;
    void DeleteContents() override { ++deleted; }
    void Serialize(CByteArchive& ar) override {
        if (ar.IsLoading())
            ar.ReadUInt32();
    }
};

TEST(DocumentBaseTest, UpdatesReachEveryViewButTheSender) {
    PlainDocument doc;
    RecordingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&a); // once only
    EXPECT_EQ(doc.GetViews().size(), 2u);
    EXPECT_EQ(a.GetDocument(), &doc);

    const Rect cell(1, 2, 2, 3);
    doc.UpdateAllViews(&a, 0, &cell);
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(a.updates, std::vector<std::optional<Rect>>{std::nullopt});
    EXPECT_EQ(b.updates, (std::vector<std::optional<Rect>>{cell, std::nullopt}));

    doc.MaximizeFirstViewFrame();
    EXPECT_EQ(a.maximized, 1);
    EXPECT_EQ(b.maximized, 0);
    doc.RemoveView(&a);
    EXPECT_EQ(a.GetDocument(), nullptr);
    EXPECT_EQ(doc.GetFirstView(), &b);
}

TEST(DocumentBaseTest, ViewsAndDocumentsLetGoOfEachOther) {
    RecordingView kept;
    {
        PlainDocument doc;
        doc.AddView(&kept);
        {
            RecordingView gone;
            doc.AddView(&gone);
        }
        EXPECT_EQ(doc.GetViews().size(), 1u);
        PlainDocument other;
        other.AddView(&kept); // moves
        EXPECT_TRUE(doc.GetViews().empty());
        other.RemoveView(&kept);
    }
    EXPECT_EQ(kept.GetDocument(), nullptr);
}

TEST(DocumentBaseTest, NewAndLoadClearTheModifiedFlag) {
    PlainDocument doc;
    CapturedMessages messages;
    doc.SetMessages(&messages);
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.deleted, 1);

    const uint8_t four[4] = {};
    CByteArchive good(std::span<const uint8_t>(four, 4));
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.LoadArchive(good));
    EXPECT_FALSE(doc.IsModified());

    CByteArchive bad(std::span<const uint8_t>(four, 2));
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.LoadArchive(bad));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Unexpected file format."});
}

TEST(DocumentBaseTest, MessagesGoToTheProcessSinkUnlessTheDocumentHasOne) {
    CapturedMessages process, own;
    SetDocumentMessages(&process);
    PlainDocument doc;
    doc.ReportMessage("a");
    doc.SetMessages(&own);
    doc.ReportMessage("b");
    SetDocumentMessages(nullptr);
    EXPECT_EQ(process.texts, std::vector<std::string>{"a"});
    EXPECT_EQ(own.texts, std::vector<std::string>{"b"});
}

} // namespace
