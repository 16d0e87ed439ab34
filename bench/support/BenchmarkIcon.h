#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// The icon every view benchmark's in-memory provider answers: one PNG, made once.
inline QByteArray benchmarkIconPng()
{
    static const QByteArray data = [] {
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(QColor(80, 140, 220));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return data;
}
