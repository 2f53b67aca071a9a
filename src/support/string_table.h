// The module's string table. The resource compiler reads this file too.
#pragma once

#define IDS_NO_OBJECT 101
#define IDS_NO_PROPERTY 104
#define IDS_APPROVAL_QUESTION 106
#define IDS_APPROVAL_CAPTION 107
#define IDS_SETTINGS_PAGE_QUESTION 108

#define STRING_TABLE(ENTRY)                                                                                                                                               \
  ENTRY(IDS_NO_OBJECT, "Unable to get object '%s'. Error: %d.")                                                                                                           \
  ENTRY(IDS_NO_PROPERTY, "Failed to get property %s.")                                                                                                                    \
  ENTRY(                                                                                                                                                                  \
      IDS_APPROVAL_QUESTION,                                                                                                                                              \
      "Этот веб-сайт пытается выполнить операцию с ключами или сертификатами от имени "                \
      "пользователя.\n\n '%s' \n\nВыполнение таких операций следует разрешать только для "                    \
      "веб-сайтов, которым вы доверяете.\n\nЧтобы отключить данное подтверждение для "                     \
      "конкретного веб-сайта, его можно добавить в список доверенных веб-сайтов, доступный на "   \
      "странице настроек через меню Пуск->Dedidav->Настройки Zavuzed.\n\nРазрешить эту операцию?")                                                                        \
  ENTRY(IDS_APPROVAL_CAPTION, "Подтверждение доступа")                                                                                                                    \
  ENTRY(                                                                                                                                                                  \
      IDS_SETTINGS_PAGE_QUESTION,                                                                                                                                         \
      "Страница расширения браузера просит доступ к настройкам Zavuzed.\n\n '%s' \n\nОна сможет "               \
      "изменять список доверенных веб-сайтов: сайты, которые она туда добавит, будут выполнять " \
      "операции с ключами и сертификатами без подтверждения.\n\nРазрешите доступ, только если "    \
      "это расширение Zavuzed, которое вы установили сами.\n\nРазрешить доступ к настройкам?")
