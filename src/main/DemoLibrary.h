#pragma once

#include <QObject>

namespace quorvel {

// In the demo, the home screen shows a full library from the first start: once the three
// catalogue lists have loaded, a few channels, movies and series are made favourites. This
// happens once per demo data folder (a user who removes them does not get them back).
class DemoLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSeededKey = "demo_favourites_seeded";
    static constexpr int kPerKind = 4;

    // Watches the catalogue until it can seed (or sees that it already did).
    static void seedWhenLoaded();

private:
    explicit DemoLibrary(QObject* parent) : QObject(parent) {}
    void check();
    bool seeding_ = false;
};

}  // namespace quorvel
