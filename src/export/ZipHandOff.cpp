// SPDX-License-Identifier: MIT
#include "export/ZipHandOff.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QSaveFile>
#include <vector>

namespace duofolio {

QString zipHandOffPath(const QString& gazoDir, const QString& entryName)
{
    // The extension: from the last "." on, provided no separator follows it.
    QString ext;
    const qsizetype dot = entryName.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && entryName.indexOf(QLatin1Char('/'), dot) < 0
        && entryName.indexOf(QLatin1Char('\\'), dot) < 0)
        ext = entryName.mid(dot);
    ext.remove(QChar(u'\0'));
    return gazoDir + QStringLiteral("/ZIP関連付け用画像ファイル") + ext;
}

void copyStreamToFile(QIODevice& source, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QCoreApplication::translate("ZipHandOff", "ファイルを作成できません: %1\r\n%2")
                        .arg(path, file.errorString()));
    std::vector<char> buffer(kHandOffBufferSize);
    for (;;) {
        const qint64 got = source.read(buffer.data(), kHandOffBufferSize);
        if (got < 0) {
            file.cancelWriting();
            throw Error(QCoreApplication::translate("ZipHandOff", "ZIP の項目を読み込めません\r\n%1")
                            .arg(source.errorString()));
        }
        if (got == 0)
            break;
        if (file.write(buffer.data(), got) != got) {
            file.cancelWriting();
            throw Error(QCoreApplication::translate("ZipHandOff", "書き込めません: %1\r\n%2")
                            .arg(path, file.errorString()));
        }
    }
    if (!file.commit())
        throw Error(QCoreApplication::translate("ZipHandOff", "書き込めません: %1\r\n%2")
                        .arg(path, file.errorString()));
}

} // namespace duofolio
