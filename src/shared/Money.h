#pragma once
#include <QString>
#include <optional>

namespace vk {

// An amount in whole kuruş. The librarian types "2,5" for 2,50 TL; amounts are
// shown as "1.234,50 TL". No floating point touches an amount.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromKurus(qint64 k) { Money m; m.m_kurus = k; return m; }
    static constexpr Money fromLira(qint64 tl) { return fromKurus(tl * 100); }

    // Turkish number text: optional sign, digits (grouped by points or not), a decimal
    // comma with up to two digits (a third rounds half away from zero), an optional
    // "TL". Nothing for text that is no amount (a lone comma, letters, empty).
    static std::optional<Money> parse(const QString& text);

    constexpr qint64 kurus() const { return m_kurus; }
    QString format() const;        // "1.234,50 TL"
    QString formatNumber() const;  // "1.234,50"

    // Multiplies by a number of days given as a fraction of whole seconds; rounds half away from zero.
    Money timesSeconds(qint64 seconds) const;

    constexpr Money operator+(Money o) const { return fromKurus(m_kurus + o.m_kurus); }
    constexpr Money operator-(Money o) const { return fromKurus(m_kurus - o.m_kurus); }
    constexpr Money operator-() const { return fromKurus(-m_kurus); }
    Money& operator+=(Money o) { m_kurus += o.m_kurus; return *this; }
    Money& operator-=(Money o) { m_kurus -= o.m_kurus; return *this; }
    constexpr Money operator*(qint64 n) const { return fromKurus(m_kurus * n); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    qint64 m_kurus = 0;
};

} // namespace vk
