/*
 * Turns the application's background and active notifications into one atomic flag that other
 * threads can poll. The flag starts as false, so the application counts as in the foreground until
 * a notification says otherwise. Relaxed ordering is enough because no other data is published
 * through the flag.
 */
#include "BarcodeScanner/KVAppStateObserver.h"

using korvane::platform::Notification;
using korvane::platform::NotificationCenter;

KVAppStateObserver::KVAppStateObserver() : inBackground_(std::make_shared<std::atomic<bool>>(false)) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    enterBackground_ = center.addObserver(korvane::platform::applicationDidEnterBackgroundNotification,
                                          [flag = inBackground_](const Notification&) {
                                              flag->store(true, std::memory_order_relaxed);
                                          });
    becomeActive_ = center.addObserver(korvane::platform::applicationDidBecomeActiveNotification,
                                       [flag = inBackground_](const Notification&) {
                                           flag->store(false, std::memory_order_relaxed);
                                       });
}

KVAppStateObserver::~KVAppStateObserver() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(enterBackground_);
    center.removeObserver(becomeActive_);
}
