// The browser views' resources: named images from share/Dossimo/images/
// (a null image when missing) and texts of message keys.
#pragma once

#include <QImage>
#include <QString>

#include <string_view>

QImage dsNamedImage(std::string_view name);
QString dsLocalized(std::string_view key);
