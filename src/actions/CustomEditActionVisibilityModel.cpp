/*
 * Gives one shared model, built on the first call; the same object is returned after that.
 */
#include "actions/CustomEditActionVisibilityModel.h"

CustomEditActionVisibilityModel& CustomEditActionVisibilityModel::shared()
{
    static CustomEditActionVisibilityModel* model = new CustomEditActionVisibilityModel;
    return *model;
}
