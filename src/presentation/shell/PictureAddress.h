#pragma once

#include <QString>

namespace quorvel {

// The signed-in profile's panel address ("http://host:port"), or empty.
QString panelBase();
// A picture address as the panel gave it; one that starts with "/" is on the panel itself.
QString pictureAddress(const QString& image, const QString& base);
inline QString pictureAddress(const QString& image) { return pictureAddress(image, panelBase()); }

}  // namespace quorvel
