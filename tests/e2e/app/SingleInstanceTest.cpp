// SPDX-License-Identifier: MIT
// One viewer per user, with real processes of the real executable: forwarding to the running
// viewer, taking its place, a guard held by something that is not a viewer, and the guard's
// end with the viewer.
#include "E2eHarness.h"
#include "app/AppEntry.h"
#include "platform/InstanceGuard.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace duofolio::e2e;
using duofolio::InstanceGuard;

namespace {

// A start that is meant to end on its own without showing a window.
void expectEndsWithoutWindow(QProcess& viewer)
{
    ASSERT_TRUE(finish(viewer)) << "the start did not end";
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
}

// Ends a viewer through its own close path and waits until it has gone.
void closeAndWait(ViewerSandbox& box, QProcess& viewer)
{
    ASSERT_TRUE(box.closeViewer()) << "no viewer answers";
    ASSERT_TRUE(finish(viewer)) << "the viewer did not close";
    EXPECT_EQ(viewer.exitCode(), 0);
}

QString writePage(const ViewerSandbox& box, const QString& name)
{
    const QString path = box.folder() + QStringLiteral("/pages/") + name;
    duofolio::test::writeImage(path, 64, 48, Qt::blue);
    return path;
}

} // namespace

TEST(SingleInstance, SecondStartWithoutArgumentBringsTheFirstToTheFrontAndEnds)
{
    ViewerSandbox box;
    auto first = box.start();
    const QString window = box.waitForWindow(*first);
    ASSERT_FALSE(window.isEmpty()) << "the first viewer shows no window";

    takeFocusFrom(window);
    ASSERT_NE(focusedWindow(), window);
    auto second = box.start();
    expectEndsWithoutWindow(*second);
    EXPECT_TRUE(waitUntil([&] { return focusedWindow() == window; })) << "the first viewer was not activated";
    EXPECT_EQ(findWindows(QStringLiteral("^Duofolio ")).size(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);

    closeAndWait(box, *first);
}

TEST(SingleInstance, StartWithArgumentTakesOverAndALaterStartFindsTheNewViewer)
{
    ViewerSandbox box;
    const QString page = writePage(box, QStringLiteral("p1.png"));
    auto first = box.start();
    ASSERT_FALSE(box.waitForWindow(*first).isEmpty());
    ASSERT_FALSE(QFileInfo::exists(box.settingsFile()));

    auto second = box.start({ page });
    // The first closes as its close button would: it writes its settings on the way out.
    ASSERT_TRUE(finish(*first)) << "the running viewer was not closed";
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(box.settingsFile())) << "the closing viewer wrote no settings";
    const QString window = box.waitForWindow(*second);
    ASSERT_FALSE(window.isEmpty()) << "the taking-over viewer shows no window";

    // The take-over viewer keeps the guard alive: a third start forwards to it.
    takeFocusFrom(window);
    auto third = box.start();
    expectEndsWithoutWindow(*third);
    EXPECT_TRUE(waitUntil([&] { return focusedWindow() == window; }));
    EXPECT_EQ(second->state(), QProcess::Running);

    // Two arguments still take over (nothing is opened then, but the old viewer goes).
    auto fourth = box.start({ page, page });
    ASSERT_TRUE(finish(*second)) << "the take-over viewer was not closed";
    ASSERT_FALSE(box.waitForWindow(*fourth).isEmpty());
    closeAndWait(box, *fourth);
}

TEST(SingleInstance, GuardHeldWithoutAWindowMakesEveryStartEndSilently)
{
    ViewerSandbox box;
    const QString page = writePage(box, QStringLiteral("p1.png"));
    InstanceGuard foreign;
    ASSERT_EQ(foreign.create(duofolio::kGuardName, box.guardFolder()), InstanceGuard::Status::Created);

    for (const QStringList& arguments : { QStringList {}, QStringList { page } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        auto viewer = box.start(arguments);
        expectEndsWithoutWindow(*viewer);
    }
    EXPECT_FALSE(QFileInfo::exists(box.settingsFile())) << "a silent start ran the viewer";

    // Once the holder has gone, a start is a normal viewer again.
    foreign.close();
    auto viewer = box.start({ page });
    ASSERT_FALSE(box.waitForWindow(*viewer).isEmpty());
    closeAndWait(box, *viewer);
}

TEST(SingleInstance, NormalEndGivesTheGuardUpForTheNextStart)
{
    ViewerSandbox box;
    auto first = box.start();
    ASSERT_FALSE(box.waitForWindow(*first).isEmpty());
    closeAndWait(box, *first);

    auto next = box.start();
    ASSERT_FALSE(box.waitForWindow(*next).isEmpty()) << "the next start did not run as a viewer";
    InstanceGuard probe;
    EXPECT_EQ(probe.create(duofolio::kGuardName, box.guardFolder()), InstanceGuard::Status::AlreadyExists);
    probe.close();
    closeAndWait(box, *next);

    EXPECT_EQ(probe.create(duofolio::kGuardName, box.guardFolder()), InstanceGuard::Status::Created);
}
