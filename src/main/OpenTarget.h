#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

namespace quorvel {

// What the program was asked to open, as desktop players take it: `quorvel URL` or `quorvel FILE`
// (the desktop entry passes %U) opens the player straight on that stream or file. The first
// argument that is neither an option nor an option's value counts; a relative file is taken from
// the working folder. None when there is nothing to open.
std::optional<QUrl> openTargetFrom(const QStringList& arguments, const QString& workingDirectory);

// The title the player shows for a target: the file's name without its folder.
QString openTargetTitle(const QUrl& target);

}  // namespace quorvel
