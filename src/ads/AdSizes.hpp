#pragma once
/// The regular banners' size as the ad manager's settings name it: the standard 320×50 banner or the
/// primary network's full-width smart banner.
enum class AdSizes { Banner = 0, SmartBanner = 1 };
