#pragma once

#include <cstdint>
#include <string>

// The device and host the engine runs on. Copied by value into each recognition context.
class KbDeviceProperties {
public:
    enum Camera : int32_t { Unknown = 0, FrontFacing = 1, BackFacing = 2 };

    // Paths default to the temporary directory, the platform to "linux" and the model to
    // the machine name the kernel reports.
    KbDeviceProperties();

    Camera camera() const { return camera_; }
    // 1 for fixed focus, 4 otherwise; 0 until scanner settings were applied.
    int32_t mode() const { return mode_; }
    std::string writableDataPath() const { return writableDataPath_; }
    std::string secondDataPath() const { return secondDataPath_; }
    std::string thirdPath() const { return thirdPath_; }
    std::string deviceModel() const { return deviceModel_; }
    std::string platform() const { return platform_; }
    std::string platformVersion() const { return platformVersion_; }
    std::string framework() const { return framework_; }

    void setCamera(Camera camera) { camera_ = camera; }
    void setMode(int32_t mode) { mode_ = mode; }
    void setWritableDataPath(std::string path) { writableDataPath_ = std::move(path); }
    void setSecondDataPath(std::string path) { secondDataPath_ = std::move(path); }
    void setDeviceModel(std::string model) { deviceModel_ = std::move(model); }
    void setPlatform(std::string platform) { platform_ = std::move(platform); }
    void setPlatformVersion(std::string version) { platformVersion_ = std::move(version); }
    void setFramework(std::string framework) { framework_ = std::move(framework); }

private:
    Camera camera_ = Unknown;
    int32_t mode_ = 0;
    std::string writableDataPath_;
    std::string secondDataPath_;
    std::string thirdPath_;
    std::string deviceModel_;
    std::string platform_;
    std::string platformVersion_;
    std::string framework_;
};
