object VelmoraCtlsForm: TVelmoraCtlsForm
  Width = 300
  Height = 300
  BorderIcons = []
  BorderStyle = bsSizeToolWin
  Caption = 'VelmoraCtlsForm'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = False
  Position = poScreenCenter
  OnActivate = FormActivate
  OnKeyPress = FormKeyPress
  object Memo1: TMemo
    Align = alClient
    Font.Charset = ANSI_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    ParentFont = False
    TabOrder = 0
    Visible = False
  end
  object ScrollBox1: TScrollBox
    Align = alClient
    Color = clWindow
    ParentColor = False
    TabOrder = 1
    Visible = False
    object DBImage: TImage
      Align = alClient
      AutoSize = True
      Center = True
      PopupMenu = PopupMenu
    end
  end
  object AdvStatusBar1: TAdvStatusBar
    Height = 29
    Panels = <>
    SimplePanel = False
    object Panel1: TPanel
      Left = 1
      Top = 3
      Width = 75
      Height = 25
      TabOrder = 0
      object Okbtn: TSpeedButton
        Left = 0
        Top = 0
        Width = 75
        Height = 25
        Caption = '&Ok'
        Flat = True
        OnClick = OkbtnClick
      end
    end
    object Panel2: TPanel
      Left = 80
      Top = 3
      Width = 75
      Height = 25
      TabOrder = 1
      object Cancelbtn: TSpeedButton
        Left = 0
        Top = 0
        Width = 75
        Height = 25
        Caption = '&Cancel'
        Flat = True
        OnClick = CancelbtnClick
      end
    end
  end
  object PopupMenu: TPopupMenu
    object Open1: TMenuItem
      Caption = 'Open...'
      OnClick = FileOpen
    end
    object Save1: TMenuItem
      Caption = 'Save...'
      OnClick = SaveBtnClick
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object Cut1: TMenuItem
      Tag = 1
      Caption = 'Cut...'
      OnClick = MenuClick
    end
    object Copy1: TMenuItem
      Tag = 2
      Caption = 'Copy...'
      OnClick = MenuClick
    end
    object Paste1: TMenuItem
      Tag = 3
      Caption = 'Paste...'
      OnClick = MenuClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Clear1: TMenuItem
      Tag = 4
      Caption = 'Clear...'
      OnClick = MenuClick
    end
  end
  object OpenDialog: TOpenDialog
    DefaultExt = 'BMP'
    Filter = 'Bitmap files (*.BMP)|*.BMP|All files (*.*)|*.*'
    Options = [ofHideReadOnly, ofShowHelp, ofPathMustExist, ofFileMustExist]
    Title = 'Load Bitmap File'
  end
  object SaveDialog: TSaveDialog
    DefaultExt = 'BMP'
    Filter = 'Bitmap files (*.BMP)|*.BMP|Jpeg files (*.JPG)|*.JPG|All files (*.*)|*.*'
    Options = [ofOverwritePrompt, ofCreatePrompt]
    Title = 'Save Bitmap As'
  end
end
