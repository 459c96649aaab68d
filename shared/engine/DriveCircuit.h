#pragma once

class DriveCircuit
{
public:
    DriveCircuit() = default;
};
