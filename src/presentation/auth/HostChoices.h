#pragma once

// The hosts a provider's directory record offers, as the host pickers list them: "auto" first
// (every host in order), then each host by its key.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace quorvel {

QStringList offeredHostKeys();
// Whether the current record lets the user pick a host and names at least one.
bool hostPickerOffered();
// [{ value, label }] with "auto" first.
QVariantList hostChoiceList();
QString hostChoiceLabel(const QString& key);
// "auto" or one of the offered keys.
bool isOfferedHost(const QString& key);

}  // namespace quorvel
