// SPDX-License-Identifier: MIT
// The real executable speaks the desktop's language from its first window, and viewers that
// speak different languages still find each other: the one viewer per user holds whatever
// language either speaks.
#include "E2eHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace duofolio::e2e;

namespace {

// LANG for the viewers started while the object lives (the test's own process included).
class Lang {
public:
    explicit Lang(const char* value)
        : mBefore(qgetenv("LANG"))
    {
        qputenv("LANG", value);
    }
    ~Lang() { qputenv("LANG", mBefore); }
    Lang(const Lang&) = delete;
    Lang& operator=(const Lang&) = delete;

private:
    QByteArray mBefore;
};

const QString kEnglishTitle = QStringLiteral("^Duofolio – opening large pictures");
const QString kJapaneseTitle = QStringLiteral("^Duofolio ※大きな画面");

} // namespace

TEST(Language, AnEnglishViewerIsFoundByAJapaneseStartAndTakenOverByAPlainOne)
{
    ViewerSandbox box;
    const QString page = box.folder() + QStringLiteral("/pages/p1.png");
    duofolio::test::writeImage(page, 64, 48, Qt::blue);

    std::shared_ptr<QProcess> english;
    {
        const Lang lang("en_US.UTF-8");
        english = box.start({ page });
    }
    ASSERT_FALSE(box.waitForWindow(*english).isEmpty()) << "no window";
    EXPECT_EQ(findWindows(kEnglishTitle, english->processId()).size(), 1) << "the title is not in English";

    {
        // A Japanese start without an argument finds the English viewer and ends.
        const Lang lang("ja_JP.UTF-8");
        auto japanese = box.start();
        ASSERT_TRUE(finish(*japanese)) << "the second start did not end";
        EXPECT_EQ(japanese->exitCode(), 0);
        EXPECT_EQ(english->state(), QProcess::Running);
    }
    {
        // A start in the C locale with a path takes the English viewer's place, in Japanese.
        const Lang lang("C");
        auto plain = box.start({ page });
        ASSERT_TRUE(finish(*english)) << "the English viewer was not closed";
        ASSERT_FALSE(box.waitForWindow(*plain).isEmpty()) << "no window";
        EXPECT_EQ(findWindows(kJapaneseTitle, plain->processId()).size(), 1)
            << "the title is not in Japanese";
        ASSERT_TRUE(box.closeViewer());
        EXPECT_TRUE(finish(*plain));
    }
}
