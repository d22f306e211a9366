// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace quimbel {

// A window's drawing surface: an image the size of the client area that the window only
// copies when it paints, so a drawing stays until it is cleared or drawn over. Pen, brush,
// the pen position and the font persist between operations. Pixels are exact: no
// antialiasing, lines include both end points.
// Every position is in logical pixels; the image holds device pixels, so on a screen
// scaled to 200 % it is twice as wide and high and lines and text are drawn at full
// resolution. At a ratio of 1 both are the same.
class FormCanvas {
public:
    FormCanvas(QSize size, const QColor& brushColor);

    // Keeps the drawing at the top left; new area gets the brush colour.
    void resize(QSize size);
    // Logical size.
    QSize size() const { return logicalSize_; }
    const QImage& image() const { return image_; }

    // Device pixels per logical pixel. A drawing made before a change is scaled over, so
    // it stays in place; everything drawn afterwards is sharp at the new ratio.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return image_.devicePixelRatio(); }

    // Called after every drawing operation, so the window can schedule a repaint.
    void setChangeNotifier(std::function<void()> notifier) { changed_ = std::move(notifier); }

    void setFont(const QFont& font);
    void setPenColor(const QColor& color) { penColor_ = color; }
    QColor penColor() const { return penColor_; }
    // Qt::SolidLine or Qt::DotLine.
    void setPenStyle(Qt::PenStyle style) { penStyle_ = style; }
    Qt::PenStyle penStyle() const { return penStyle_; }
    void setBrushColor(const QColor& color) { brushColor_ = color; }
    QColor brushColor() const { return brushColor_; }

    void moveTo(QPoint point) { penPosition_ = point; }
    // Draws from the pen position to `point` and leaves the pen there.
    void lineTo(QPoint point);
    void line(QPoint from, QPoint to);
    // Like line(), but only the part that lies within `area` is drawn.
    void lineWithin(const QRect& area, QPoint from, QPoint to);
    // Filled with the brush and outlined with the pen; covers the columns left..right-1
    // and the rows top..bottom-1.
    void rectangle(QPoint topLeft, QPoint bottomRight);
    // In the pen colour on a transparent background, the text's top left corner at `topLeft`.
    void textOut(QPoint topLeft, const QString& text);
    // Fills everything with the brush colour.
    void clear();

    // Runs `drawing`, which draws on this canvas. When the canvas has not been drawn on since it
    // was cleared and the same drawing (same `key`) last ran from the same state, puts back what
    // that run left instead: pixels, pen, brush and pen position. So `drawing` may depend only
    // on that state and on what `key` names, never on the pen position it starts from.
    void drawRemembered(const QString& key, const std::function<void()>& drawing);

private:
    // What a remembered drawing started from, besides a canvas cleared to one colour.
    struct StartState {
        QString key;
        QSize size;
        QColor clearedWith;
        QFont font;
        QColor penColor;
        Qt::PenStyle penStyle;
        QColor brushColor;
        bool operator==(const StartState&) const = default;
    };
    struct Remembered {
        StartState start;
        QImage image;
        QColor penColor;
        Qt::PenStyle penStyle;
        QColor brushColor;
        QPoint penPosition;
    };

    template <typename Drawing>
    void draw(Drawing drawing);
    // Draws from the pen position to `point`, cut to `bounds`, and leaves the pen there.
    void lineToWithin(const QRect& bounds, QPoint point);

    void useFontForRatio();

    QSize logicalSize_;
    QImage image_;
    QFont font_;
    QColor penColor_{Qt::black};
    Qt::PenStyle penStyle_ = Qt::SolidLine;
    QColor brushColor_;
    QPoint penPosition_;
    std::function<void()> changed_;
    // True from a clear() until the next drawing; the colour it cleared to.
    bool cleared_ = false;
    QColor clearedWith_;
    std::optional<Remembered> remembered_;
};

} // namespace quimbel
