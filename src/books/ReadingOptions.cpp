// SPDX-License-Identifier: MIT
#include "books/ReadingOptions.h"

#include "setup/IniFile.h"

#include <QString>

namespace duofolio {
namespace {

const QString kReading = QStringLiteral("reading");

} // namespace

ReadingOptions ReadingOptions::read(IniFile& ini)
{
    ReadingOptions options;
    options.resume = ini.readInteger(kReading, QStringLiteral("resume"), 0) != 0;
    options.nextBook = ini.readInteger(kReading, QStringLiteral("nextBook"), 0) != 0;
    return options;
}

void ReadingOptions::write(IniFile& ini) const
{
    ini.writeInteger(kReading, QStringLiteral("resume"), resume ? 1 : 0);
    ini.writeInteger(kReading, QStringLiteral("nextBook"), nextBook ? 1 : 0);
}

} // namespace duofolio
