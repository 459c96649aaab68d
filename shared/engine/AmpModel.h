#pragma once

class AmpModel
{
public:
    AmpModel() = default;
};
