// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace duofolio {

// A settings file in the INI format, read and written key by key: "[section]" lines and
// "key=value" lines. Sections and keys are matched without regard to letter case; every other
// line (comments, blank lines, unknown sections and keys) is kept where it stands. Nothing is
// read until the first key is asked for. Writing a key creates the file and the section when
// they are missing and replaces the file as a whole (a temporary file in the same folder,
// renamed over the old one), so a failed write leaves the old file as it was.
//
// Keys that belong together are written in one edit: between beginEdit() and commit() the
// writes change only the copy in memory, and commit() replaces the file once with all of
// them. A write refused on the way, or a commit that fails, leaves the old file whole.
class IniFile {
public:
    // A text value is read up to this many characters.
    static constexpr int kMaxTextLength = 2047;

    explicit IniFile(const QString& path);

    const QString& path() const { return mPath; }

    // The integer under section/key: decimal with an optional sign, or hexadecimal after "0x".
    // A missing key, or a value that is not such an integer, gives defaultValue.
    int readInteger(const QString& section, const QString& key, int defaultValue);
    // The text under section/key, cut to kMaxTextLength characters, or defaultValue when the
    // key is missing.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {});

    // Write the value (integers in decimal). Throws Error naming the file and the cause when
    // the file cannot be written; the file on disk is then unchanged.
    void writeInteger(const QString& section, const QString& key, int value);
    void writeString(const QString& section, const QString& key, const QString& value);

    // From here on, writes wait in memory for commit().
    void beginEdit();
    // Writes the file once with every key written since beginEdit(), and ends the edit.
    // Throws Error like a write, the file on disk then unchanged.
    void commit();

private:
    void load();
    void save();
    [[noreturn]] void fail(const QString& cause) const;
    // Index of the "[section]" line, or -1.
    qsizetype findSection(const QString& section) const;
    // Index of the key's line inside the section starting at sectionLine, or -1.
    qsizetype findKey(qsizetype sectionLine, const QString& key) const;
    // Index just past the section's last non-blank line.
    qsizetype sectionEnd(qsizetype sectionLine) const;
    bool findValue(const QString& section, const QString& key, QString* value);

    QString mPath;
    bool mLoaded = false;
    QString mLoadError; // why an existing file could not be read; empty when it could
    QStringList mLines; // the file's lines without their line ends
    QString mLineEnd = QStringLiteral("\n");
    bool mEditing = false; // writes wait for commit()
};

} // namespace duofolio
