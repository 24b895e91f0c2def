// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// A named object shared by the processes of one user, the way the viewer's single-instance
// check needs it: creating it tells whether it already existed, and it goes on existing while
// any process that created or opened it keeps its handle open, whoever created it first.
//
// It lives as a lock file in the user's runtime folder. Every holder keeps a shared flock on
// the file; "already exists" means another open file holds a lock on it. Creation runs under a
// short exclusive lock on a second "gate" file, so two processes starting at once never both
// see a new object. The descriptors are close-on-exec: programs the viewer starts never keep
// the object alive.
class InstanceGuard {
public:
    enum class Status {
        Created, // the object is new; this process owns it
        AlreadyExists, // another process holds it; this process holds a handle too, without owning it
        Failed, // no handle (no usable runtime folder, bad name, file error)
    };

    InstanceGuard() = default;
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // The user's private folder for the guard and the window registry: "duofolio" under
    // $XDG_RUNTIME_DIR, or /tmp/duofolio-<uid> where that is unset. Created with mode 0700 when
    // missing; empty when it is not a real folder owned by the user and closed to others.
    static QString userRuntimeFolder();

    // Creates or opens the object of this name in the folder (by default the user's runtime
    // folder). A second call closes the previous handle first.
    Status create(const QString& name, const QString& folder = userRuntimeFolder());

    bool isOpen() const { return mFd >= 0; }
    bool owns() const { return mOwned; }

    // Gives up ownership. The object still exists while this handle is open.
    void release() { mOwned = false; }
    // Closes the handle: the object ends when its last holder has closed.
    void close();

private:
    int mFd = -1;
    bool mOwned = false;
};

} // namespace duofolio
