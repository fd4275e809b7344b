#pragma once

// How subtitles look in every player: size, text colour and the opacity of the black box behind
// them, stored in the default container. Players read the style when they build their view.

#include "platform/media/MediaEngine.h"

#include <QString>

namespace quorvel::SubtitleStylePrefs {

QString size();  // "small", "medium", "large", "xlarge"
quint32 colorArgb();
double bgOpacity();  // 0..1
void setSize(const QString& size);
void setColorArgb(quint32 argb);
void setBgOpacity(double opacity);

// Logical pixels of a size name (unknown names read as "medium").
int fontPixels(const QString& size);
SubtitleStyle textStyle();

}  // namespace quorvel::SubtitleStylePrefs
