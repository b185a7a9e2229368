#pragma once
/// Size of a primary-network banner: the standard 320×50 banner, the full-width smart banner, or the
/// 300×250 medium rectangle.
namespace eng {

struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 320;
    int height = 50;

    static constexpr AdSize Banner() { return {320, 50}; }
    static constexpr AdSize SmartBanner() { return {FullWidth, 50}; }
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    constexpr bool operator==(const AdSize&) const = default;
};

}  // namespace eng
