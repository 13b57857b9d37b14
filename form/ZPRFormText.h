#pragma once
// A static text of the page (TXT record): its box, font, styles, justification or rotation,
// colour and visibility. It fits its font size to its box when read, shows itself on screen in a
// view of its own (window/ZPRFormTextView, which calls draw()) and prints as part of the page
// drawing (print()). The rules of an RLO record that follows it belong to it.
#include "field/ZPRRule.h"
#include "form/SharedElement.h"
#include "form/ZPRFileObject.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

class ZPRFormText final : public RuleText {
public:
    // What a drawing of the text is made with, built afresh for every drawing.
    struct Attributes {
        QFont font;
        QColor color;
        QColor background;   // invalid: none
    };

    // The record comes padded by the page (drawn-text padding to 28 columns).
    void load(const QStringList& columns, float pageHeight);
    // The TXT line with the columns as they were read (box, font size and name; the visibility
    // columns 19 and 20 as read, 21 as it is now), then one RLO line with the text's own rules.
    void save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& rules) const;

    // The size at which the text's single line fits the box width: the record's size when it
    // fits or fits at no size, else the largest smaller size that fits. A font that exists
    // nowhere is replaced by "Helvetica" or "Arial" (with " Bold" when its name held "Bold").
    qint16 adjustFontSizeToFit();

    // The attributes of a drawing, on screen as in print: the screen draws with the paper's own
    // spacing, so that a caption fitted to its box fits it on screen too and is as wide as it prints.
    // They follow the text's fields at every call; the last ones made are kept while the
    // fields they come from stay the same, so a redraw does not resolve its font again.
    Attributes attributes() const;
    // On screen, in the text view's own coordinates: origin at the box's top-left corner, one
    // unit per point, y downwards (the caller scales for zoom and clips to the box).
    void draw(QPainter& painter) const;
    // Into a printout, in page coordinates (the page drawing's painter).
    void print(QPainter& painter) const;

    // The text view's frame in painter coordinates of the page: the box.
    QRectF viewFrame() const;

    // Rules hide and show texts; a view listening to visibilityChanged repaints itself.
    void hideText() final;
    void showText() final;
    // A W-2 set moves its texts 5 points to the left for printing.
    void shiftLeftForW2();
    // Asks the shell to offer installing the program's fonts.
    static void installFonts();

    qint16 fontType = 0;
    qint16 fontSize = 0;          // after fitting
    bool plainText = false;
    bool bold = false, italic = false, underline = false, outline = false, shadow = false,
         condensed = false, expanded = false;
    qint32 justification = 0;     // 2 centred, 3 right, 10/11/12 rotated 90/-90/180 degrees
    qint16 top = 0, bottom = 0, left = 0, right = 0;   // record coordinates after the load offsets
    qint16 bottomOffset = 0;      // 0 or negative: the bottom as read is bottom + bottomOffset
    qint16 rectHeight = 0, rectWidth = 0;
    qint16 widthOfLongestLine = 0;
    bool invertedText = false;
    bool suppressPrinting = false;
    bool hideOnEntryScreen = false, hideOnClientPrintout = false, hideOnServerPrintout = false;
    bool originalHideOnEntryScreen = false, originalHideOnClientPrintout = false;
    QString fontName;             // after the name substitutions and the fitting fallback
    QString extendedFontName;     // fontName with " bold" and/or " italic"
    qint32 textColor = 0;         // 1 red, 2 blue, else black
    qint32 specialTextType = 0;
    qint32 spacing = 0;           // line height class of formatted texts on screen
    qint64 identifier = 0;
    QString text;                 // with optional "&&" style codes
    float lastPageHeight = 0;

    // The record's own font size and name, written back by a save.
    qint16 recordFontSize = 0;
    QString recordFontName;

    // The view showing the text, told when rules hide or show it. A view listens to a text it
    // only reads (pages share their unchanged captions), and a copy of the text starts without
    // a listener: the view listens to the text it was given, not to copies made of it later.
    class Listener {
    public:
        Listener() = default;
        Listener(const Listener&) {}
        Listener& operator=(const Listener&) { return *this; }
        Listener& operator=(std::function<void()> told)
        {
            m_told = std::move(told);
            m_owner = nullptr;
            return *this;
        }
        void listen(const void* owner, std::function<void()> told) const
        {
            m_owner = owner;
            m_told = std::move(told);
        }
        // Ends `owner`'s listening; another's stays.
        void stop(const void* owner) const
        {
            if (m_owner != owner)
                return;
            m_owner = nullptr;
            m_told = nullptr;
        }
        void operator()() const
        {
            if (m_told)
                m_told();
        }
        explicit operator bool() const { return bool(m_told); }

    private:
        mutable const void* m_owner = nullptr;
        mutable std::function<void()> m_told;
    };
    Listener visibilityChanged;
    // The W-2 shift of this caption that pages sharing it share too.
    ElementTwin<ZPRFormText> shiftedForW2;

private:
    // The fields the attributes are made from.
    struct AttributeInputs {
        QString extendedFontName, fontName;
        qint16 fontSize = 0, rectWidth = 0;
        qint32 textColor = 0;
        bool bold = false, italic = false, underline = false, condensed = false, expanded = false, invertedText = false;
        bool operator==(const AttributeInputs&) const = default;
    };
    Attributes makeAttributes(bool& fontFound) const;
    // The attributes last made. Made on the first drawing only, as most texts of
    // a large set are never drawn; a copy of the text starts without them (the inputs are checked
    // at every drawing anyway).
    struct KeptAttributes {
        std::optional<std::pair<AttributeInputs, Attributes>> made;
    };
    class AttributeCache {
    public:
        AttributeCache() = default;
        AttributeCache(const AttributeCache&) {}
        AttributeCache(AttributeCache&&) noexcept = default;
        AttributeCache& operator=(const AttributeCache&)
        {
            m_kept.reset();
            return *this;
        }
        AttributeCache& operator=(AttributeCache&&) noexcept = default;
        std::optional<std::pair<AttributeInputs, Attributes>>& kept() const
        {
            if (!m_kept)
                m_kept = std::make_unique<KeptAttributes>();
            return m_kept->made;
        }

    private:
        mutable std::unique_ptr<KeptAttributes> m_kept;
    };
    AttributeCache m_attributes;

    // The text in its box, the box's top-left corner at `boxTopLeft` (painter coordinates, y
    // downwards): the line's top on the box's top, placed across by the justification.
    void drawInBox(QPainter& painter, const Attributes& attributes, QPointF boxTopLeft) const;
    // The rotated texts, centred on their box.
    void drawRotated(QPainter& painter, const Attributes& attributes, QPointF boxCentre) const;
    bool isRotated() const { return justification >= 10 && justification <= 12; }
};
