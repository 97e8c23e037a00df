// The folder of the most recently active file-manager window, for the sync button. Only a folder
// the desktop really reports is taken; where none can be read the result is empty, never a guess.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace qm {

class DesktopWindows;

class PathSync : public QObject {
    Q_OBJECT

public:
    explicit PathSync(QObject* parent = nullptr);

    // The folder, or empty when no file-manager window's folder can be read. Names of special
    // places that are not paths ("视频", "图片", …) read as empty too.
    QString read() const;
    static QString nothingReadText();
    static bool isSpecialPlaceName(const QString& text);

    // Reads the folder from the title of the most recently active file-manager window of
    // `desktop`; tests give a desktop of their own.
    void readFrom(std::shared_ptr<DesktopWindows> desktop);

    // Where the folder comes from (the desktop's file-manager windows unless replaced).
    std::function<QString()> source;
};

}  // namespace qm
